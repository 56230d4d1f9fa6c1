/*
 * Simulates and draws particle effects described by plist files. A file is parsed once into a
 * shared description, whose values initWithDictionary copies into the system's fields. While the
 * node is on stage, update drives advance, which cuts the frame into short steps; each step ages
 * and moves the living particles, drops the dead ones and then emits new ones. Positions are kept
 * relative to the emitter, and draw turns each particle into one rotated, tinted quad.
 * ScreenRevision is bumped when a step starts with living particles or emits new ones.
 */
#include "platform/ParticleSystem.h"
#include "platform/ScreenRevision.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/PlistReader.h"
#include "platform/Random.h"
#include "platform/Singletons.h"
#include "platform/TextureCache.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kMaxStep = 1.0f / 30;

float num(const ValueMap& map, const std::string& key, float fallback = 0) {
    return float(findDouble(map, key, fallback));
}

// Each channel is looked up and falls back separately: the prefix "startColor" reads
// startColorRed, startColorGreen, startColorBlue and startColorAlpha.
Color4F colour(const ValueMap& map, const std::string& prefix, const Color4F& fallback) {
    return Color4F(num(map, prefix + "Red", fallback.r), num(map, prefix + "Green", fallback.g),
                   num(map, prefix + "Blue", fallback.b), num(map, prefix + "Alpha", fallback.a));
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Effects are created by the dozen in a single move, always from the same
// few files: each file is read and parsed once, by its resolved path (so a
// change of search paths still finds the right file), until teardown.
struct Description {
    ValueMap dictionary;
    // Folder of the plist with its trailing slash, or empty when the resolved path has none; used
    // to look for the picture beside the plist.
    std::string directory;
};

// The map is built on first use. Entries are shared pointers, so clearing the cache leaves a
// description intact for a caller still holding it.
std::unordered_map<std::string, std::shared_ptr<const Description>>& descriptions() {
    static std::unordered_map<std::string, std::shared_ptr<const Description>> cache;
    return cache;
}

// Returns null when the reader fails. Failures are not cached, so the next request tries the file
// again. When the path can't be resolved the read is still attempted, but its result is not cached
// either.
std::shared_ptr<const Description> describe(const std::string& plistFile, std::string& error) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    auto& cache = descriptions();
    if (!full.empty())
        if (auto hit = cache.find(full); hit != cache.end()) return hit->second;
    auto dictionary = PlistReader::readFile(plistFile, error);
    if (!dictionary) return nullptr;
    auto slash = full.find_last_of('/');
    // Keeps everything up to and including the last slash: "fx/fire.plist" has its slash at 2, so
    // three characters, "fx/", remain. Without a slash the length is 0.
    auto description = std::make_shared<Description>(
        Description{std::move(*dictionary), full.substr(0, slash == std::string::npos ? 0 : slash + 1)});
    if (!full.empty()) {
        // The clearing hook is needed once for the whole map, not once for each file.
        if (!Singletons::isRegistered("ParticleDescriptions"))
            Singletons::add("ParticleDescriptions", [] { descriptions().clear(); });
        cache.emplace(full, description);
    }
    return description;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem& system) { return system.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem& system) { return system.initWithTotalParticles(count); });
}

ParticleSystem::ParticleSystem() : _random(Random::effectSeed()) {}
ParticleSystem::~ParticleSystem() = default;

// Sets the rate so that the cap is filled in one lifetime: 100 particles living 2 s give 50 per
// second. A lifetime of zero gives rate 0, and step then emits nothing.
bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    _emissionRate = _life > 0 ? float(count) / _life : 0;
    return true;
}

void ParticleSystem::setTotalParticles(unsigned count) {
    _totalParticles = count;
    // Only a little room up front: most effects are short bursts that never
    // come near their cap, and a big block per effect costs more than the
    // vector's own growth.
    _particles.reserve(std::min(count, 64u));
    // Lowering the cap below the living count drops the surplus from the end at once; those
    // particles don't fade out.
    if (_particles.size() > count) _particles.resize(count);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string error;
    auto description = describe(plistFile, error);
    if (!description) {
        log("ParticleSystem: cannot read \"%s\": %s", plistFile.c_str(), error.c_str());
        return false;
    }
    // Set before the dictionary is read, because the messages logged there quote it.
    _plistFile = plistFile;
    return initWithDictionary(description->dictionary, description->directory);
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& directory) {
    if (!Node::init()) return false;
    int maxParticles = findInt(d, "maxParticles", 0);
    // A missing key reads as 0 and is refused like a negative number, so the conversion to
    // unsigned below gets a positive value.
    if (maxParticles <= 0) {
        log("ParticleSystem: \"%s\" asks for %d particles", _plistFile.c_str(), maxParticles);
        return false;
    }
    setTotalParticles(unsigned(std::min(maxParticles, 100000)));
    // Negative means endless: step compares the elapsed time only with a duration of zero or more.
    _duration = num(d, "duration", -1);
    // Only the value 1 selects Radius; other numbers and a missing key give Gravity.
    _mode = findInt(d, "emitterType", 0) == 1 ? Mode::Radius : Mode::Gravity;
    _life = std::max(0.f, num(d, "particleLifespan", 1));
    _lifeVar = num(d, "particleLifespanVariance");
    _angle = num(d, "angle", 90);
    _angleVar = num(d, "angleVariance");
    // The source position moves the node itself. Particle positions are offsets from it and don't
    // include it.
    setPosition(Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony")));
    _posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    _startSize = num(d, "startParticleSize", 16);
    _startSizeVar = num(d, "startParticleSizeVariance");
    // A negative finish size, also the result of a missing key, makes emit skip the size change.
    _endSize = num(d, "finishParticleSize", -1);
    _endSizeVar = num(d, "finishParticleSizeVariance");
    _startSpin = num(d, "rotationStart");
    _startSpinVar = num(d, "rotationStartVariance");
    _endSpin = num(d, "rotationEnd");
    _endSpinVar = num(d, "rotationEndVariance");
    _startColor = colour(d, "startColor", Color4F(1, 1, 1, 1));
    _startColorVar = colour(d, "startColorVariance", Color4F(0, 0, 0, 0));
    _endColor = colour(d, "finishColor", Color4F(1, 1, 1, 0));
    _endColorVar = colour(d, "finishColorVariance", Color4F(0, 0, 0, 0));
    _gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    _speed = num(d, "speed");
    _speedVar = num(d, "speedVariance");
    _radialAccel = num(d, "radialAcceleration");
    _radialAccelVar = num(d, "radialAccelVariance");
    _tangentialAccel = num(d, "tangentialAcceleration");
    _tangentialAccelVar = num(d, "tangentialAccelVariance");
    // Radius mode runs from maxRadius at birth to minRadius at death, hence maxRadius is the start
    // value here.
    _startRadius = num(d, "maxRadius");
    _startRadiusVar = num(d, "maxRadiusVariance");
    _endRadius = num(d, "minRadius");
    _endRadiusVar = num(d, "minRadiusVariance");
    _rotatePerSecond = num(d, "rotatePerSecond");
    _rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    float rate = num(d, "emissionRate", 0);
    // A positive rate in the file wins. Otherwise the cap is spread over one lifetime, so 200
    // particles living 4 s give 50 per second; with a zero lifetime the cap itself serves as the
    // rate, which avoids dividing by zero.
    _emissionRate = rate > 0 ? rate : (_life > 0 ? float(_totalParticles) / _life : float(_totalParticles));

    // Either key is enough to choose explicit factors, and the absent one takes its
    // premultiplied-alpha default. Explicit factors take precedence over blendAdditive; with none
    // of these keys, _blendFunc is left as it was.
    if (find(d, "blendFuncSource") || find(d, "blendFuncDestination")) {
        _blendFunc = BlendFunc{uint32_t(findInt(d, "blendFuncSource", int(blend::ONE))),
                               uint32_t(findInt(d, "blendFuncDestination", int(blend::ONE_MINUS_SRC_ALPHA)))};
    } else if (findInt(d, "blendAdditive", 0) != 0) {
        _blendFunc = BlendFunc::ADDITIVE;
    }

    const std::string& textureFile = findString(d, "textureFileName");
    if (!textureFile.empty()) {
        TextureCache* cache = TextureCache::getInstance();
        Texture2D* texture = nullptr;
        // A picture beside the plist is preferred. The bare name is tried when there is none or it
        // fails to load. Failing both is not an error: the system still initialises, without a
        // texture.
        if (!directory.empty() && FileUtils::getInstance()->isFileExist(directory + textureFile))
            texture = cache->addImage(directory + textureFile);
        if (!texture) texture = cache->addImage(textureFile);
        if (!texture) log("ParticleSystem: \"%s\" names the missing picture \"%s\"; particles draw as squares",
                          _plistFile.c_str(), textureFile.c_str());
        _texture = texture;
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Maps the generator's lowest value to -1, its middle to 0 and its highest to 1, so base +
// variance * random11() covers base minus variance to base plus variance.
float ParticleSystem::random11() {
    return float(_random() - _random.min()) / float(_random.max() - _random.min()) * 2.f - 1.f;
}

// Ends emission only. Living particles stay and keep ageing in step until their time runs out.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::update(float dt) {
    advance(dt);
    if (_autoRemoveOnFinish && isFinished() && getParent()) {
        // Last thing done here: removing may release this system.
        removeFromParentAndCleanup(true);
    }
}

// Can be called directly to run an effect forward, since it doesn't remove the system when it
// finishes; update does that.
void ParticleSystem::advance(float seconds) {
    // The negated test turns away zero, negative and NaN times alike.
    if (!(seconds > 0)) return;
    // Taken once for the whole call, so the particles born in its steps share one origin. The
    // other position types don't read startWorld when drawing, so zero will do for them.
    Vec2 emitterWorld = _positionType == PositionType::Free ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;
    while (seconds > 0) {
        float dt = std::min(seconds, kMaxStep);
        step(dt, emitterWorld);
        seconds -= dt;
    }
}

void ParticleSystem::step(float dt, const Vec2& emitterWorld) {
    // Living particles move every step; the last one dying changes the picture too.
    if (!_particles.empty()) ScreenRevision::bump();
    // Write index for compacting in place: survivors slide down over the dead and keep their
    // order. If B dies among A, B, C, then C is copied to index 1 and the resize leaves two.
    size_t alive = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (_mode == Mode::Gravity) {
            // Unit vector from the emitter to the particle. It stays zero for a particle exactly
            // on the emitter, where there is no direction and the division would fail.
            Vec2 radial;
            float length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
            if (length > 0) radial = Vec2(p.position.x / length, p.position.y / length);
            // The radial direction turned a quarter counterclockwise: radial (1, 0) gives
            // tangential (0, 1), scaled by the particle's own acceleration.
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            Vec2 acceleration(radial.x * p.radialAccel + tangential.x + _gravity.x,
                              radial.y * p.radialAccel + tangential.y + _gravity.y);
            // Velocity changes first and the position then uses the new value. Swapping the two
            // lines would alter the paths.
            p.direction = Vec2(p.direction.x + acceleration.x * dt, p.direction.y + acceleration.y * dt);
            p.position = Vec2(p.position.x + p.direction.x * dt, p.position.y + p.direction.y * dt);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            float rad = p.angle * kPi / 180;
            // The minus signs put angle 0 at (-radius, 0). emit uses the same formula, so a
            // particle doesn't jump on its first step.
            p.position = Vec2(-std::cos(rad) * p.radius, -std::sin(rad) * p.radius);
        }
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) _particles[alive] = p;
        ++alive;
    }
    _particles.resize(alive);
    // Counted after the deaths, so the comparison at the end notices new particles even when they
    // exactly replace the dead.
    size_t before = alive;

    // Emitting after the ageing lets a particle that died in this step be
    // replaced at once, so a full system stays full.
    if (_active && _emissionRate > 0) {
        // Unspent time carries over between steps. At 50 per second the interval is 0.02 s: a step
        // of 0.033 emits one and leaves 0.013, and the next brings 0.046 and emits two. The small
        // tolerance keeps rounding from delaying a particle that is due.
        float interval = 1.0f / _emissionRate;
        _emitCounter += dt;
        while (_particles.size() < _totalParticles && _emitCounter + 1e-5f >= interval) {
            emit(emitterWorld);
            _emitCounter -= interval;
        }
        // A full system does not save up particles to burst out later.
        if (_particles.size() >= _totalParticles) _emitCounter = std::min(_emitCounter, interval);
        _elapsed += dt;
        // The check follows emission, so a duration of 0 still gets one step's worth of particles
        // before the system stops.
        if (_duration >= 0 && _elapsed > _duration) stopSystem();
        if (_particles.size() != before) ScreenRevision::bump();
    }
}

// Draws one particle's values, each as base plus or minus variance, and turns start and end pairs
// into change per second over its own life. Alpha going from 1 to 0 in 2 s becomes -0.5 per
// second. The cap is not checked here; step does that before calling. The order of the random
// draws matters too: changing it gives a different effect for the same seed.
void ParticleSystem::emit(const Vec2& emitterWorld) {
    Particle p;
    p.timeToLive = std::max(0.f, _life + _lifeVar * random11());
    p.position = Vec2(_posVar.x * random11(), _posVar.y * random11());
    p.startWorld = emitterWorld;
    Color4F start(clamp01(_startColor.r + _startColorVar.r * random11()),
                  clamp01(_startColor.g + _startColorVar.g * random11()),
                  clamp01(_startColor.b + _startColorVar.b * random11()),
                  clamp01(_startColor.a + _startColorVar.a * random11()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * random11()), clamp01(_endColor.g + _endColorVar.g * random11()),
                clamp01(_endColor.b + _endColorVar.b * random11()), clamp01(_endColor.a + _endColorVar.a * random11()));
    p.color = start;
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    float startSize = std::max(0.f, _startSize + _startSizeVar * random11());
    p.size = startSize;
    if (_endSize >= 0) {
        float endSize = std::max(0.f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = _startSpin + _startSpinVar * random11();
    float endSpin = _endSpin + _endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Base and variance are in degrees; the sum is converted to radians for the sine and cosine.
    // An angle of 90 sends a gravity particle along positive y.
    float angle = (_angle + _angleVar * random11()) * kPi / 180;
    if (_mode == Mode::Gravity) {
        float speed = _speed + _speedVar * random11();
        p.direction = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        float startRadius = _startRadius + _startRadiusVar * random11();
        float endRadius = _endRadius + _endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        // Back to degrees, because step adds degreesPerSecond to this field and converts when it
        // needs radians.
        p.angle = angle * 180 / kPi;
        p.degreesPerSecond = _rotatePerSecond + _rotatePerSecondVar * random11();
        // Replaces the position drawn from _posVar above, so the source variance has no effect in
        // Radius mode.
        p.position = Vec2(-std::cos(angle) * p.radius, -std::sin(angle) * p.radius);
    }
    _particles.push_back(p);
}

// Position in this node's space. worldToNode must be the inverse of the node's current world
// transform, or the two emitter origins below are compared in the wrong space.
Vec2 ParticleSystem::particlePosition(const Particle& p, const AffineTransform& worldToNode) const {
    if (_positionType != PositionType::Free) return p.position;
    // Where the emitter was at emission, seen from where it is now.
    Vec2 then = worldToNode.apply(p.startWorld);
    // If an unscaled, unrotated emitter has moved from x 10 to x 14, then minus now is -4: the
    // particle shifts 4 to the left in the node and so stays put in the world.
    Vec2 now = worldToNode.apply(convertToWorldSpace(Vec2::ZERO));
    return Vec2(p.position.x + then.x - now.x, p.position.y + then.y - now.y);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (_particles.empty()) return;
    unsigned name = _texture ? renderer.textureName(_texture.get()) : renderer.whiteTexture();
    // A texture the renderer has no name for draws nothing, whereas a system without a texture
    // draws with the white one.
    if (_texture && !name) return;
    // Vertex colours are premultiplied, and so are uploaded pictures.
    BlendFunc blend = Renderer::effectiveBlend(_blendFunc, true);
    AffineTransform inverse = world.inverted();
    // Free particles: the emitter's world origin now; the inverse's linear
    // part takes world offsets back into this node's space.
    Vec2 shift(world.tx, world.ty);
    // Brings the node's 0 to 255 opacity to the 0 to 1 scale of the particle's alpha.
    float opacity = getDisplayedOpacity() / 255.f;
    for (const Particle& p : _particles) {
        Vec2 centre = p.position;
        if (_positionType == PositionType::Free) {
            // An offset between two world points, so only the linear part of the inverse applies
            // and its translation must be left out.
            Vec2 delta(p.startWorld.x - shift.x, p.startWorld.y - shift.y);
            centre = Vec2(centre.x + inverse.a * delta.x + inverse.c * delta.y,
                          centre.y + inverse.b * delta.x + inverse.d * delta.y);
        }
        float half = p.size / 2;
        float rad = -p.rotation * kPi / 180;  // clockwise on screen
        // Sine and cosine already scaled by half the side, so the corners need only sums. With
        // size 8 and no rotation cs is 4 and sn is 0, giving (-4, -4), (4, -4), (-4, 4) and (4,
        // 4).
        float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Colours can drift slightly outside 0 to 1 as step adds to them, so they are clamped
        // before the byte conversion. Full red at alpha 0.5 becomes 0.5 * 255 + 0.5 = 128 in both
        // red and alpha.
        float a = clamp01(p.color.a) * opacity;
        uint8_t r8 = uint8_t(clamp01(p.color.r) * a * 255 + 0.5f), g8 = uint8_t(clamp01(p.color.g) * a * 255 + 0.5f),
                b8 = uint8_t(clamp01(p.color.b) * a * 255 + 0.5f), a8 = uint8_t(a * 255 + 0.5f);
        // Corners of the turned square around the centre, in node space.
        const float local[4][2] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}};
        // In the same corner order as local. v is 1 at the corners with lower y, so the v = 0 edge
        // of the picture lies toward positive y.
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        QuadVertex q[4];
        for (int k = 0; k < 4; ++k) {
            float x = centre.x + local[k][0], y = centre.y + local[k][1];
            // The corners are transformed here, so the renderer receives positions with the node's
            // world transform already applied.
            q[k] = {world.a * x + world.c * y + world.tx, world.b * x + world.d * y + world.ty, uv[k][0], uv[k][1],
                    r8, g8, b8, a8};
        }
        // Quads go out in storage order, oldest particle first, which the compaction in step
        // preserves.
        renderer.drawQuad(name, blend, q);
    }
}

} // namespace engine
