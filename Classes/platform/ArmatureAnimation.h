#pragma once
// Plays an armature's movements: one at a time, once or looping, at a
// speed scale, telling a call-back when a movement starts, finishes (once)
// or completes a loop. Time is in the skeleton's frames, advanced by the
// armature's update.
#include "platform/ArmatureData.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movementId)>;

    ArmatureAnimation(Armature* armature, std::shared_ptr<const ArmatureData> data);

    // loop: -1 as the description says, 0 once, 1 forever. An unknown name
    // logs and leaves the current movement playing.
    void play(const std::string& movement, int loop = -1);
    void stop();
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    bool isPlaying() const { return _movement && !_complete && !_paused; }
    bool isComplete() const { return _complete; }

    void setSpeedScale(float scale) { _speedScale = scale; }
    float getSpeedScale() const { return _speedScale; }
    const std::string& getCurrentMovementID() const { return _movementId; }
    const MovementData* getCurrentMovement() const { return _movement; }
    float getCurrentFrame() const { return _frame; }
    bool hasMovement(const std::string& name) const;
    std::size_t getMovementCount() const;

    void setMovementEventCallFunc(MovementCallback callback) { _callback = std::move(callback); }

    // Advances by `dt` seconds; call-backs run from here.
    void update(float dt);

private:
    void notify(MovementEventType type);

    Armature* _armature;
    std::shared_ptr<const ArmatureData> _data;
    const MovementData* _movement = nullptr;
    std::string _movementId;
    bool _loop = false;
    bool _complete = false;
    bool _paused = false;
    float _frame = 0;
    float _speedScale = 1;
    unsigned _playSerial = 0;
    MovementCallback _callback;
};

} // namespace engine
