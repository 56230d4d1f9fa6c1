/*
 * Moves a play position through one movement and has the armature pose itself at each step. play
 * selects the movement and resets the position; update then turns seconds into frames, handles the
 * end or the wrap, and reports it through notify. The pose is applied before each call-back, so
 * listeners see bones that match the event.
 */
#include "platform/ArmatureAnimation.h"

#include "platform/Armature.h"
#include "platform/Log.h"

#include <cmath>

namespace engine {

ArmatureAnimation::ArmatureAnimation(Armature* armature, std::shared_ptr<const ArmatureData> data)
    : _armature(armature), _data(std::move(data)) {}

bool ArmatureAnimation::hasMovement(const std::string& name) const {
    return _data && _data->findMovement(name) != nullptr;
}

std::size_t ArmatureAnimation::getMovementCount() const { return _data ? _data->movementNames().size() : 0; }

void ArmatureAnimation::play(const std::string& name, int loop) {
    const MovementData* movement = _data ? _data->findMovement(name) : nullptr;
    if (!movement) {
        log("ArmatureAnimation: \"%s\" has no movement \"%s\"", _data ? _data->getName().c_str() : "?",
            name.c_str());
        return;
    }
    // The serial lets update notice that a call-back started another movement, even the same one
    // again.
    ++_playSerial;
    _movement = movement;
    _movementId = name;
    _loop = loop < 0 ? movement->loop : loop > 0;
    _complete = false;
    _paused = false;
    _frame = 0;
    if (_armature) _armature->applyPose();
    notify(MovementEventType::Start);
}

void ArmatureAnimation::stop() {
    _movement = nullptr;
    _movementId.clear();
    _complete = false;
    _frame = 0;
}

void ArmatureAnimation::notify(MovementEventType type) {
    if (_callback) {
        // The call-back may start another movement or drop the armature; keep it alive.
        RefPtr<Armature> keep(_armature);
        // A copy is called because the call-back may replace the stored one while it is still
        // running. The id is copied as well, since play or stop would change it.
        MovementCallback callback = _callback;
        std::string id = _movementId;
        callback(_armature, type, id);
    }
}

void ArmatureAnimation::update(float dt) {
    if (!_movement || _complete || _paused || !(dt > 0)) return;
    float duration = _movement->durationFrames;
    // Half a second at 24 frames per second and speed scale 2 advances 24 frames.
    _frame += dt * _data->getFrameRate() * _speedScale;
    unsigned serial = _playSerial;
    // A movement without length has no lap to divide by: looping reports one lap per update,
    // otherwise it completes now.
    if (duration <= 0) {
        _frame = 0;
        _complete = !_loop;
        if (_armature) _armature->applyPose();
        notify(_loop ? MovementEventType::LoopComplete : MovementEventType::Complete);
        return;
    }
    if (_frame >= duration) {
        if (_loop) {
            // A long step can cover several laps: frame 60 of a 24-frame movement gives 2 laps and
            // leaves frame 12.
            unsigned laps = unsigned(std::floor(_frame / duration));
            _frame = std::fmod(_frame, duration);
            if (_armature) _armature->applyPose();
            for (unsigned i = 0; i < laps && serial == _playSerial; ++i) notify(MovementEventType::LoopComplete);
        } else {
            _frame = duration;
            _complete = true;
            if (_armature) _armature->applyPose();
            notify(MovementEventType::Complete);
        }
        return;
    }
    if (_armature) _armature->applyPose();
}

} // namespace engine
