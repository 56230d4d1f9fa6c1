#pragma once
// One bone of an armature: a node placed by the skeleton's pose each frame
// and holding the bone's display (a sprite of its picture, or any node the
// game puts there instead). Bones are the armature's direct children, drawn
// in the skeleton's z order; a bone's pose already includes its parents'.
#include "platform/ArmatureData.h"
#include "platform/Node.h"

#include <string>

namespace engine {

class Bone : public Node {
public:
    static Bone* create(const BoneData& data);
    Bone() = default;
    bool initWithData(const BoneData& data);

    const std::string& getBoneName() const { return _data.name; }
    const BoneData& getBoneData() const { return _data; }
    const std::string& getParentBoneName() const { return _data.parent; }

    // Replaces what the bone shows; nullptr shows nothing. The node keeps the
    // position and anchor the caller gave it, relative to the bone's origin.
    void setDisplayNode(Node* display);
    Node* getDisplayNode() const { return _display.get(); }

    // Takes the bone's full transform in the armature's space.
    void setPose(const AffineTransform& inArmature);
    const AffineTransform& getPose() const { return _pose; }

private:
    BoneData _data;
    RefPtr<Node> _display;
    AffineTransform _pose;
};

} // namespace engine
