#!/usr/bin/env python3
"""Writes the particle files Resources/effect/*.plist. Each effect is a few
settings over a common base; the picture is one of assetgen's particle
pictures (particle_<kind>.png, white so the colours tint it).
Run again after changing an effect:  python3 tools/assetgen/authoring/make_particles.py
"""
import os

BASE = dict(
    maxParticles=40, duration=0.3, particleLifespan=0.6, particleLifespanVariance=0.2,
    angle=90, angleVariance=360, speed=160, speedVariance=60, gravityx=0, gravityy=-200,
    emitterType=0, startParticleSize=24, startParticleSizeVariance=8, finishParticleSize=6,
    finishParticleSizeVariance=0,
    startColorRed=1, startColorGreen=1, startColorBlue=1, startColorAlpha=1,
    startColorVarianceRed=0, startColorVarianceGreen=0, startColorVarianceBlue=0, startColorVarianceAlpha=0,
    finishColorRed=1, finishColorGreen=1, finishColorBlue=1, finishColorAlpha=0,
    finishColorVarianceRed=0, finishColorVarianceGreen=0, finishColorVarianceBlue=0, finishColorVarianceAlpha=0,
    blendFuncSource=770, blendFuncDestination=771,   # source alpha, one minus source alpha
    sourcePositionVariancex=8, sourcePositionVariancey=8, sourcePositionx=0, sourcePositiony=0,
    radialAcceleration=0, radialAccelVariance=0, tangentialAcceleration=0, tangentialAccelVariance=0,
    maxRadius=100, maxRadiusVariance=0, minRadius=0, rotatePerSecond=0, rotatePerSecondVariance=0,
    rotationStart=0, rotationStartVariance=0, rotationEnd=0, rotationEndVariance=0,
    textureFileName="particle_spark.png",
)
ADD = dict(blendFuncSource=770, blendFuncDestination=1)  # additive glow

def rgb(hexcode, alpha=1.0, prefix="startColor"):
    r, g, b = (int(hexcode[i:i + 2], 16) / 255 for i in (0, 2, 4))
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": alpha}

def fin(hexcode, alpha=0.0):
    return rgb(hexcode, alpha, "finishColor")

TREAT = ["ff3d4a", "ffc61e", "2f9bff", "4ccf3a", "a45cff", "ff80c4"]

EFFECTS = {
    # crushed ice and sugar glass
    "iceCrush": dict(textureFileName="particle_ice.png", maxParticles=24, speed=220, gravityy=-600,
                     startParticleSize=20, finishParticleSize=10, particleLifespan=0.7,
                     rotatePerSecond=0, rotationEnd=360, rotationEndVariance=180, **rgb("e6f7ff"), **fin("bfe6ff", 0.2)),
    "iceDrop": dict(textureFileName="particle_ice.png", maxParticles=16, speed=150, gravityy=-500,
                    startParticleSize=16, finishParticleSize=8, rotationEnd=300, **rgb("ffd0dc"), **fin("b0203a", 0.1)),
    "dropOfIce": dict(textureFileName="particle_crumb.png", maxParticles=20, speed=180, gravityy=-650,
                      startParticleSize=14, finishParticleSize=8, rotationEnd=240, **rgb("f0b45a"), **fin("c9803a", 0.3)),
    "stoneCrush": dict(textureFileName="particle_crumb.png", maxParticles=26, speed=240, gravityy=-700,
                       startParticleSize=18, finishParticleSize=10, rotationEnd=360, **rgb("c9a6c6"), **fin("8a6a8a", 0.3)),
    "dropOfChocoolate": dict(textureFileName="particle_crumb.png", maxParticles=26, speed=200, gravityy=-700,
                             startParticleSize=16, finishParticleSize=9, rotationEnd=300,
                             **rgb("7a4424"), **fin("4a2412", 0.4)),
    # bomb blasts
    "explode": dict(ADD, maxParticles=60, speed=320, speedVariance=120, gravityy=0, particleLifespan=0.5,
                    startParticleSize=40, finishParticleSize=4, **rgb("ffe14a"), **fin("ff5a3c")),
    "colorExplode": dict(ADD, textureFileName="particle_star.png", maxParticles=70, speed=300, gravityy=-100,
                         startParticleSize=28, finishParticleSize=6, startColorVarianceRed=0.5,
                         startColorVarianceGreen=0.5, startColorVarianceBlue=0.5, rotationEnd=360, **rgb("ff9ad0")),
    "hornExplode": dict(ADD, maxParticles=40, angle=0, angleVariance=6, speed=520, speedVariance=80, gravityy=0,
                        particleLifespan=0.45, sourcePositionVariancey=4, startParticleSize=30,
                        finishParticleSize=6, **rgb("fff2a8"), **fin("ffb020")),
    "vertExplode": dict(ADD, maxParticles=40, angle=90, angleVariance=6, speed=520, speedVariance=80, gravityy=0,
                        particleLifespan=0.45, sourcePositionVariancex=4, startParticleSize=30,
                        finishParticleSize=6, **rgb("fff2a8"), **fin("ffb020")),
    "rectBombEffect": dict(ADD, maxParticles=14, duration=-1, speed=20, speedVariance=10, gravityy=0,
                           particleLifespan=0.9, emitterType=1, maxRadius=34, minRadius=26, rotatePerSecond=200,
                           startParticleSize=14, finishParticleSize=4, **rgb("fff6c0"), **fin("ffe14a")),
    "disappear": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=18, speed=90, gravityy=0,
                      particleLifespan=0.5, startParticleSize=22, finishParticleSize=2, **rgb("ffffff")),
    "rainbowEffect": dict(ADD, textureFileName="particle_star.png", maxParticles=40, duration=0.5, angleVariance=180,
                          speed=80, gravityy=0, sourcePositionVariancex=30, startParticleSize=18, finishParticleSize=2,
                          startColorVarianceRed=0.4, startColorVarianceGreen=0.4, startColorVarianceBlue=0.4,
                          **rgb("ffd0f0")),
    "crushLine": dict(ADD, textureFileName="particle_star.png", maxParticles=50, duration=0.8, angle=0,
                      angleVariance=180, speed=60, gravityy=-40, sourcePositionVariancex=180,
                      sourcePositionVariancey=30, startParticleSize=20, finishParticleSize=4, **rgb("fff6b0")),
    "colorPieEffect": dict(ADD, textureFileName="particle_star.png", maxParticles=60, duration=-1, speed=60,
                           gravityy=0, emitterType=1, maxRadius=60, minRadius=4, rotatePerSecond=360,
                           startParticleSize=20, finishParticleSize=4, startColorVarianceRed=0.5,
                           startColorVarianceGreen=0.5, startColorVarianceBlue=0.5, **rgb("ffb0e0")),
    # stars and trails
    "NewTail": dict(ADD, maxParticles=40, duration=-1, speed=10, gravityy=0, particleLifespan=0.4,
                    sourcePositionVariancex=3, sourcePositionVariancey=3, startParticleSize=22,
                    finishParticleSize=2, **rgb("fff2a8"), **fin("ff9ad0")),
    "NewTail2": dict(ADD, maxParticles=40, duration=-1, speed=10, gravityy=0, particleLifespan=0.35,
                     startParticleSize=26, finishParticleSize=2, **rgb("ffe14a"), **fin("ff7a2f")),
    "NewTail3": dict(ADD, maxParticles=50, duration=-1, speed=8, gravityy=0, particleLifespan=0.3,
                     startParticleSize=24, finishParticleSize=0, **rgb("ffffff"), **fin("7fd4ff")),
    "NewTailOut": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=30, duration=-1, speed=40,
                       gravityy=0, particleLifespan=0.5, startParticleSize=16, finishParticleSize=2,
                       **rgb("fff6c0")),
    "jiantou": dict(ADD, maxParticles=60, duration=-1, angle=180, angleVariance=12, speed=120, gravityy=0,
                    particleLifespan=0.35, startParticleSize=28, finishParticleSize=4, **rgb("ffd23a"),
                    **fin("ff5a3c")),
    "FireworkFly": dict(ADD, maxParticles=40, duration=-1, angle=270, angleVariance=10, speed=60, gravityy=-60,
                        particleLifespan=0.4, startParticleSize=14, finishParticleSize=2, **rgb("fff2a8"),
                        **fin("ff9a2a")),
    "passedEffect1": dict(ADD, textureFileName="particle_star.png", maxParticles=80, speed=260, speedVariance=60,
                          gravityy=-180, particleLifespan=1.0, startParticleSize=22, finishParticleSize=6,
                          startColorVarianceRed=0.6, startColorVarianceGreen=0.6, startColorVarianceBlue=0.6,
                          **rgb("ff9ad0")),
    "BonusExplosion": dict(ADD, textureFileName="particle_star.png", maxParticles=50, speed=200, gravityy=-100,
                           startParticleSize=26, finishParticleSize=4, **rgb("ffe14a"), **fin("ffffff")),
    "randomStar": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=20, duration=0.4, speed=120,
                       gravityy=0, startParticleSize=24, finishParticleSize=2, **rgb("fff6b0")),
    "randomStar2": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=14, duration=0.3, speed=80,
                        gravityy=0, startParticleSize=20, finishParticleSize=2, **rgb("ffffff")),
    "starAppear": dict(ADD, textureFileName="particle_star.png", maxParticles=30, duration=0.3, speed=180,
                       gravityy=-120, startParticleSize=22, finishParticleSize=4, **rgb("ffe14a"), **fin("ff9a2a")),
    "GotBonusStar1": dict(ADD, textureFileName="particle_star.png", maxParticles=40, duration=-1, speed=120,
                          gravityy=0, particleLifespan=1.2, startParticleSize=24, finishParticleSize=4,
                          **rgb("ffe14a")),
    "GotBonusStar2": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=30, duration=-1, speed=40,
                          gravityy=0, emitterType=1, maxRadius=140, minRadius=20, rotatePerSecond=60,
                          particleLifespan=1.5, startParticleSize=20, finishParticleSize=6, **rgb("ffffff")),
    "treasure_effect": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=30, duration=-1, angle=90,
                            angleVariance=40, speed=70, gravityy=-20, particleLifespan=1.0,
                            sourcePositionVariancex=30, startParticleSize=18, finishParticleSize=4, **rgb("ffe66a")),
    "portalInEffect": dict(ADD, maxParticles=24, duration=-1, angle=270, angleVariance=20, speed=40, gravityy=-40,
                           particleLifespan=0.8, sourcePositionVariancex=20, sourcePositionVariancey=2,
                           startParticleSize=14, finishParticleSize=2, **rgb("d0a0ff")),
    "portalOutEffect": dict(ADD, maxParticles=24, duration=-1, angle=270, angleVariance=20, speed=50,
                            gravityy=-40, particleLifespan=0.8, sourcePositionVariancex=20,
                            sourcePositionVariancey=2, startParticleSize=14, finishParticleSize=2, **rgb("a0e0ff")),
    # the level map
    "buttonEf": dict(ADD, textureFileName="particle_twinkle.png", maxParticles=16, duration=-1, speed=30,
                     gravityy=0, emitterType=1, maxRadius=60, minRadius=40, rotatePerSecond=90,
                     particleLifespan=1.2, startParticleSize=18, finishParticleSize=4, **rgb("fff6b0")),
    "levelPassed": dict(ADD, textureFileName="particle_star.png", maxParticles=50, duration=0.5, speed=200,
                        gravityy=-150, startParticleSize=24, finishParticleSize=4, startColorVarianceRed=0.5,
                        startColorVarianceGreen=0.5, startColorVarianceBlue=0.5, **rgb("ffb0d0")),
    "OpenNewLevel": dict(ADD, textureFileName="particle_ring.png", maxParticles=50, duration=0.5, speed=60,
                         gravityy=0, particleLifespan=0.8, startParticleSize=10, finishParticleSize=60,
                         **rgb("fff2a8"), **fin("ffb020")),
}

for i in range(1, 7):
    EFFECTS["dropOfIce%d" % i] = dict(textureFileName="particle_ice.png", maxParticles=24, speed=220,
                                      gravityy=-600, startParticleSize=20, finishParticleSize=10,
                                      rotationEnd=360, rotationEndVariance=180, **rgb(TREAT[i - 1]),
                                      **fin(TREAT[i - 1], 0.2))
# ambient map life: floating sugar bubbles, sparkles, petals, confetti
MAP = [("particle_spark.png", "ffffff", 20), ("particle_twinkle.png", "fff6b0", 16),
       ("particle_heart.png", "ff9ac4", 18), ("particle_confetti.png", "a0e0ff", 14)]
for i, (tex, color, size) in enumerate(MAP, start=1):
    EFFECTS["mapEffect%d" % i] = dict(textureFileName=tex, maxParticles=50, duration=-1, angle=90,
                                      angleVariance=30, speed=25, speedVariance=10, gravityy=-5,
                                      particleLifespan=8, particleLifespanVariance=2,
                                      sourcePositionVariancex=384, sourcePositionVariancey=560,
                                      startParticleSize=size, startParticleSizeVariance=6,
                                      finishParticleSize=size * 0.6, rotationEnd=180, rotationEndVariance=180,
                                      **rgb(color, 0.7), **fin(color, 0.0))

def value(v):
    if isinstance(v, str):
        return "<string>%s</string>" % v
    if isinstance(v, int) and not isinstance(v, bool):
        return "<integer>%d</integer>" % v
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "<real>%s</real>" % (s if s not in ("", "-0") else "0")

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "..", "Resources", "effect")
    os.makedirs(out, exist_ok=True)
    for name, settings in sorted(EFFECTS.items()):
        d = dict(BASE)
        d.update(settings)
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
                 '<plist version="1.0">', '<dict>']
        for key in sorted(d):
            lines.append("\t<key>%s</key>" % key)
            lines.append("\t" + value(d[key]))
        lines += ["</dict>", "</plist>"]
        with open(os.path.join(out, name + ".plist"), "w") as f:
            f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
