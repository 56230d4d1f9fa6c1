#pragma once
// The skeleton description: bones in their rest pose and the movements that
// animate them, read from an XML file with pugixml.
//
//   <skeleton name="human" frameRate="24">
//     <bone name="body" parent="" x="0" y="60" rotation="0" scaleX="1" scaleY="1"
//           z="5" display="body_1.png" anchorX="0.5" anchorY="0.5"/>
//     <bone name="head" parent="body" x="0" y="80" z="8" display="head_1.png"/>
//     ...
//     <movement name="walk" duration="24" loop="1">
//       <track bone="armUpR">
//         <key frame="0" rotation="-20"/>
//         <key frame="12" rotation="20" y="2"/>
//         <key frame="24" rotation="-20"/>
//       </track>
//     </movement>
//   </skeleton>
//
// Bones: x, y in points relative to the parent bone (or the armature's
// origin), rotation in degrees clockwise (the scene graph's sign), z the
// drawing order among all bones, display the sprite-frame name shown by the
// bone and anchorX/anchorY where that picture is pinned to the bone (default
// 0.5, 0.5). Every attribute but name is optional. A parent must be declared
// before its children.
//
// Movements: duration in frames at the skeleton's frameRate; loop 1 repeats,
// 0 plays once. A track's keys are offsets from the rest pose (x, y and
// rotation added, scaleX/scaleY multiplied, opacity 0-255), linearly
// interpolated between keys; before the first key and after the last one
// the nearest key holds. A bone without a track keeps its rest pose.
#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct BoneData {
    std::string name;
    std::string parent;  // "" for a root bone
    Vec2 position;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    int z = 0;
    std::string display;
    Vec2 displayAnchor{0.5f, 0.5f};
};

struct BoneKey {
    float frame = 0;
    Vec2 offset;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float opacity = 255;
};

struct MovementData {
    std::string name;
    float durationFrames = 0;
    bool loop = false;
    std::map<std::string, std::vector<BoneKey>> tracks;  // keys sorted by frame

    // The pose offset of `bone` at `frame`, or nothing when the bone has no track.
    std::optional<BoneKey> sample(const std::string& bone, float frame) const;
};

class ArmatureData {
public:
    // nullptr and one line in `error` naming the file and the fault.
    static std::shared_ptr<const ArmatureData> parse(const std::string& xml, const std::string& fileName,
                                                     std::string& error);

    const std::string& getName() const { return _name; }
    float getFrameRate() const { return _frameRate; }
    // Bones in declaration order: every parent comes before its children.
    const std::vector<BoneData>& getBones() const { return _bones; }
    const BoneData* findBone(const std::string& name) const;
    const MovementData* findMovement(const std::string& name) const;
    std::vector<std::string> movementNames() const;
    // Seconds a movement takes once; 0 for an unknown one.
    float movementSeconds(const std::string& name) const;

private:
    std::string _name;
    float _frameRate = 24;
    std::vector<BoneData> _bones;
    std::map<std::string, MovementData> _movements;
};

} // namespace engine
