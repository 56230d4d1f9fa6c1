#pragma once
// A skeletal character: bones built from a loaded skeleton (see
// ArmatureDataManager), posed every frame by its animation. Bones are its
// children, drawn in the skeleton's z order.
#include "platform/ArmatureAnimation.h"
#include "platform/ArmatureData.h"
#include "platform/Bone.h"
#include "platform/Node.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature : public Node {
public:
    // nullptr and a log line when no skeleton of that name is loaded.
    static Armature* create(const std::string& name);
    Armature();
    ~Armature() override;
    bool init(const std::string& name);

    Bone* getBone(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return _boneOrder; }
    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    const ArmatureData& getArmatureData() const { return *_data; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Poses every bone from the current movement (or the rest pose).
    void applyPose();

private:
    std::shared_ptr<const ArmatureData> _data;
    std::unique_ptr<ArmatureAnimation> _animation;
    std::map<std::string, RefPtr<Bone>> _bones;
    std::vector<Bone*> _boneOrder;  // parents first
};

} // namespace engine
