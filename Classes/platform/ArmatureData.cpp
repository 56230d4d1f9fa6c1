/*
 * Turns the XML text of a skeleton into checked, read-only data and answers questions about it.
 * parse reads the bones first, because both parents and tracks are checked against the bones known
 * so far, and then the movements with their keys. The first fault fills the error text and drops
 * the half-built result, so callers get a complete skeleton or none. Afterwards sample computes a
 * bone's offset at a given frame, which the armature combines with the rest pose.
 */
#include "platform/ArmatureData.h"

#include <pugixml.hpp>

#include <algorithm>

namespace engine {

std::optional<BoneKey> MovementData::sample(const std::string& bone, float frame) const {
    auto it = tracks.find(bone);
    if (it == tracks.end() || it->second.empty()) return std::nullopt;
    const std::vector<BoneKey>& keys = it->second;
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    // Finds the first key later than the frame. The two tests above leave only frames strictly
    // between the first and last key, so there is a key on both sides of the gap.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const BoneKey& key) { return f < key.frame; });
    const BoneKey& b = *next;
    const BoneKey& a = *(next - 1);
    float span = b.frame - a.frame;
    // With keys at frames 0 and 12 and rotations -20 and 20, frame 3 gives t = 0.25 and a rotation
    // of -10.
    float t = span > 0 ? (frame - a.frame) / span : 1;
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    BoneKey out;
    out.frame = frame;
    out.offset = Vec2(mix(a.offset.x, b.offset.x), mix(a.offset.y, b.offset.y));
    // Angles are mixed as plain numbers, not by the shortest way round: halfway from 350 to 10 is
    // 180.
    out.rotation = mix(a.rotation, b.rotation);
    out.scaleX = mix(a.scaleX, b.scaleX);
    out.scaleY = mix(a.scaleY, b.scaleY);
    out.opacity = mix(a.opacity, b.opacity);
    return out;
}

std::shared_ptr<const ArmatureData> ArmatureData::parse(const std::string& xml, const std::string& fileName,
                                                        std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = "skeleton \"" + fileName + "\": XML error at byte " + std::to_string(parsed.offset) + ": " +
                parsed.description();
        return nullptr;
    }
    pugi::xml_node root = document.child("skeleton");
    if (!root) {
        error = "skeleton \"" + fileName + "\": no <skeleton> element";
        return nullptr;
    }
    auto data = std::make_shared<ArmatureData>();
    data->_name = root.attribute("name").as_string();
    data->_frameRate = root.attribute("frameRate").as_float(24);
    // Written as a negated test so that NaN fails too. movementSeconds divides by this rate.
    if (!(data->_frameRate > 0)) {
        error = "skeleton \"" + fileName + "\": frameRate must be positive";
        return nullptr;
    }
    for (pugi::xml_node node : root.children("bone")) {
        BoneData bone;
        bone.name = node.attribute("name").as_string();
        bone.parent = node.attribute("parent").as_string();
        if (bone.name.empty()) {
            error = "skeleton \"" + fileName + "\": a bone without a name";
            return nullptr;
        }
        // Names must be unique because the armature keys its bones and their poses by name.
        if (data->findBone(bone.name)) {
            error = "skeleton \"" + fileName + "\": bone \"" + bone.name + "\" declared twice";
            return nullptr;
        }
        // Only bones already read can be found here, so a bone can't be its own parent and no
        // cycle can form. This also gives the parents-first order that posing relies on.
        if (!bone.parent.empty() && !data->findBone(bone.parent)) {
            error = "skeleton \"" + fileName + "\": bone \"" + bone.name + "\" names the unknown (or later) parent \"" +
                    bone.parent + "\"";
            return nullptr;
        }
        bone.position = Vec2(node.attribute("x").as_float(0), node.attribute("y").as_float(0));
        bone.rotation = node.attribute("rotation").as_float(0);
        bone.scaleX = node.attribute("scaleX").as_float(1);
        bone.scaleY = node.attribute("scaleY").as_float(1);
        bone.z = node.attribute("z").as_int(0);
        bone.display = node.attribute("display").as_string();
        bone.displayAnchor = Vec2(node.attribute("anchorX").as_float(0.5f), node.attribute("anchorY").as_float(0.5f));
        data->_bones.push_back(bone);
    }
    for (pugi::xml_node node : root.children("movement")) {
        MovementData movement;
        movement.name = node.attribute("name").as_string();
        movement.durationFrames = node.attribute("duration").as_float(0);
        // Any non-zero integer means looping, not just 1.
        movement.loop = node.attribute("loop").as_int(0) != 0;
        if (movement.name.empty() || movement.durationFrames < 0) {
            error = "skeleton \"" + fileName + "\": a movement without a name or with a negative duration";
            return nullptr;
        }
        for (pugi::xml_node track : node.children("track")) {
            std::string bone = track.attribute("bone").as_string();
            if (!data->findBone(bone)) {
                error = "skeleton \"" + fileName + "\": movement \"" + movement.name + "\" animates the unknown bone \"" +
                        bone + "\"";
                return nullptr;
            }
            // Two tracks for the same bone in one movement share this list, so their keys are
            // merged. A track without keys leaves an empty list, which sample treats as no track.
            std::vector<BoneKey>& keys = movement.tracks[bone];
            for (pugi::xml_node k : track.children("key")) {
                BoneKey key;
                key.frame = k.attribute("frame").as_float(0);
                key.offset = Vec2(k.attribute("x").as_float(0), k.attribute("y").as_float(0));
                key.rotation = k.attribute("rotation").as_float(0);
                key.scaleX = k.attribute("scaleX").as_float(1);
                key.scaleY = k.attribute("scaleY").as_float(1);
                key.opacity = k.attribute("opacity").as_float(255);
                keys.push_back(key);
            }
            // sample needs keys in frame order, whatever their order in the file. The stable sort
            // keeps keys on the same frame in file order, so two of them in mid-track make a jump:
            // the pose moves towards the first and carries on from the last.
            std::stable_sort(keys.begin(), keys.end(),
                             [](const BoneKey& a, const BoneKey& b) { return a.frame < b.frame; });
        }
        // A later movement with the same name replaces the earlier one.
        data->_movements[movement.name] = std::move(movement);
    }
    return data;
}

// The pointer leads into this object's own storage, so a caller must keep the skeleton alive while
// using it. The same holds for findMovement, whose result ArmatureAnimation stores next to a
// shared pointer to the data.
const BoneData* ArmatureData::findBone(const std::string& name) const {
    for (const BoneData& bone : _bones)
        if (bone.name == name) return &bone;
    return nullptr;
}

const MovementData* ArmatureData::findMovement(const std::string& name) const {
    auto it = _movements.find(name);
    return it == _movements.end() ? nullptr : &it->second;
}

// The names come in the map's sorted order, not in file order.
std::vector<std::string> ArmatureData::movementNames() const {
    std::vector<std::string> names;
    for (const auto& entry : _movements) names.push_back(entry.first);
    return names;
}

float ArmatureData::movementSeconds(const std::string& name) const {
    const MovementData* movement = findMovement(name);
    // 36 frames at 24 per second take 1.5 seconds; an animation's speed scale is not counted.
    return movement ? movement->durationFrames / _frameRate : 0;
}

} // namespace engine
