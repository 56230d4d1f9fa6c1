#pragma once
// Particle effects read from ".plist" files with the usual designer keys:
// maxParticles, duration (-1: forever), emitterType (0 gravity, 1 radial),
// particleLifespan, angle, speed, gravityx/gravityy, radialAcceleration,
// tangentialAcceleration, maxRadius/minRadius/rotatePerSecond (radial),
// startParticleSize/finishParticleSize (-1: as at the start), rotationStart/
// rotationEnd, start and finish colours (startColorRed ... finishColorAlpha),
// sourcePositionx/y (the default position) and sourcePositionVariancex/y,
// every value with its "...Variance", emissionRate (default: particles per
// lifespan), blendFuncSource/blendFuncDestination (GL enums) or blendAdditive,
// and textureFileName (next to the plist, then through the search paths).
//
// The simulation is plain C++ and runs without GL: a system on stage
// advances every frame, and advance(seconds) runs it ahead (in short steps,
// so a long jump looks like the same time played out) to start an effect
// already full. Particles use their own random source, so effects never
// change the game's random sequence.
#include "platform/BlendFunc.h"
#include "platform/Node.h"
#include "platform/Texture2D.h"
#include "platform/Value.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    // Free: particles stay where they were emitted while the emitter moves
    // (trails). Relative/Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };

    struct Particle {
        Vec2 position;     // in the emitter's space, as emitted
        Vec2 startWorld;   // where the emitter was, in world space, at emission
        Color4F color;
        Color4F deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 direction;
        float radialAccel = 0, tangentialAccel = 0;
        // radial mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(unsigned count);
    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    // `directory` is where textureFileName is looked for first.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& directory);
    bool initWithTotalParticles(unsigned count);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Runs the simulation ahead by `seconds`.
    void advance(float seconds);

    // Stops emitting; the live particles play out.
    void stopSystem();
    // Starts again from nothing.
    void resetSystem();
    bool isActive() const { return _active; }
    // Not active and no particle left.
    bool isFinished() const { return !_active && _particles.empty(); }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    unsigned getParticleCount() const { return unsigned(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    unsigned getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(unsigned count);
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    float getElapsed() const { return _elapsed; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    Mode getEmitterMode() const { return _mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    float getLife() const { return _life; }
    float getLifeVar() const { return _lifeVar; }
    void setLife(float seconds) { _life = seconds; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    void setEndSize(float size) { _endSize = size; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    void setSpeed(float speed) { _speed = speed; }
    void setAngle(float degrees) { _angle = degrees; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const std::string& getPlistFile() const { return _plistFile; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // Particle centre in this node's space now (free particles follow the
    // world point they were emitted at).
    Vec2 particlePosition(const Particle& particle, const AffineTransform& worldToNode) const;

private:
    void step(float dt, const Vec2& emitterWorld);
    void emit(const Vec2& emitterWorld);
    float random11();  // uniform in [-1, 1]

    std::string _plistFile;
    std::vector<Particle> _particles;
    unsigned _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _duration = -1;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _emissionRate = 0;
    Mode _mode = Mode::Gravity;
    PositionType _positionType = PositionType::Free;

    float _life = 1, _lifeVar = 0;
    float _angle = 90, _angleVar = 0;
    Vec2 _posVar;
    float _startSize = 16, _startSizeVar = 0, _endSize = -1, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0};
    Color4F _endColor{1, 1, 1, 0}, _endColorVar{0, 0, 0, 0};
    // gravity mode
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    // radial mode
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::minstd_rand _random;
};

} // namespace engine
