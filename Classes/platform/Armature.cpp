/*
 * Builds a character's bone nodes from a loaded skeleton and moves them. init looks the skeleton
 * up by name, so it must have been loaded first, then makes a child node for each bone and creates
 * the animation. While the armature is on stage its scheduled update advances that animation,
 * which calls back into applyPose to place the bones.
 */
#include "platform/Armature.h"

#include "platform/ArmatureDataManager.h"
#include "platform/Log.h"

#include <cmath>

namespace engine {

Armature* Armature::create(const std::string& name) {
    return createAutoreleased<Armature>(name);
}

Armature::Armature() = default;
Armature::~Armature() = default;

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    _data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!_data) {
        log("Armature: no skeleton \"%s\" is loaded", name.c_str());
        return false;
    }
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const BoneData& boneData : _data->getBones()) {
        RefPtr<Bone> bone = Bone::create(boneData);
        addChild(bone.get(), boneData.z);
        _boneOrder.push_back(bone.get());
        _bones[boneData.name] = bone;
    }
    // The bones and the animation both exist before this first applyPose, so a new armature shows
    // its rest pose at once.
    _animation = std::make_unique<ArmatureAnimation>(this, _data);
    applyPose();
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = _bones.find(name);
    return it == _bones.end() ? nullptr : it->second.get();
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) { _animation->update(dt); }

void Armature::applyPose() {
    const MovementData* movement = _animation ? _animation->getCurrentMovement() : nullptr;
    float frame = _animation ? _animation->getCurrentFrame() : 0;
    std::map<std::string, AffineTransform> poses;
    // Parents come first in this order, so a parent's full pose is already in the table when its
    // child needs it.
    for (Bone* bone : _boneOrder) {
        const BoneData& rest = bone->getBoneData();
        // A default key changes nothing: offset 0, scale 1, opacity 255. Bones without a track
        // thus keep their rest pose.
        BoneKey key;
        if (movement) {
            if (auto sampled = movement->sample(rest.name, frame)) key = *sampled;
        }
        AffineTransform local = AffineTransform::translation(rest.position.x + key.offset.x, rest.position.y + key.offset.y) *
                                AffineTransform::rotationClockwise(rest.rotation + key.rotation) *
                                AffineTransform::scaling(rest.scaleX * key.scaleX, rest.scaleY * key.scaleY);
        AffineTransform full = local;
        if (!rest.parent.empty()) {
            auto parent = poses.find(rest.parent);
            if (parent != poses.end()) full = parent->second * local;
        }
        poses[rest.name] = full;
        bone->setPose(full);
        // Clamping comes before the narrowing cast, which would otherwise wrap: 300 becomes 255,
        // -5 becomes 0.
        bone->setOpacity(uint8_t(std::lround(std::fmin(255.f, std::fmax(0.f, key.opacity)))));
    }
}

} // namespace engine
