#pragma once
// Guards a handler that must run once even when its button is tapped again
// while the first tap's animation plays.
class OneShot {
public:
    // true the first time only.
    bool fire() {
        if (_fired) return false;
        _fired = true;
        return true;
    }
    bool fired() const { return _fired; }

private:
    bool _fired = false;
};
