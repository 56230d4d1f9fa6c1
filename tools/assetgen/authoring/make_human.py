#!/usr/bin/env python3
"""Writes Resources/armature/human.xml, the characters' skeleton: bones, the
size and place of every bone's picture, and every movement as key frames.

The movements are written here as small functions of the phase (0..1) so each
one loops cleanly; the script samples them into key frames. Run it again after
changing a movement:  python3 tools/assetgen/authoring/make_human.py
"""
import math
import os

# name, parent, joint x, joint y (in the parent's space, y up, points),
# z-order, picture width, height, picture top-left x, y (in the bone's space)
BONES = [
    ("body",    "",        0,   92, 3, 66, 96, -33, 88),
    ("legUpR",  "body",  -14,    4, 1, 26, 50, -13, 6),
    ("legLowR", "legUpR",  0,  -42, 1, 24, 46, -12, 4),
    ("footR",   "legLowR", 0,  -40, 2, 36, 18, -24, 9),
    ("legUpL",  "body",   14,    4, 1, 26, 50, -13, 6),
    ("legLowL", "legUpL",  0,  -42, 1, 24, 46, -12, 4),
    ("footL",   "legLowL", 0,  -40, 2, 36, 18, -24, 9),
    ("armUpR",  "body",  -30,   76, 4, 22, 46, -11, 7),
    ("armLowR", "armUpR",  0,  -36, 5, 20, 42, -10, 5),
    ("handR",   "armLowR", 0,  -34, 6, 26, 26, -13, 8),
    ("armUpL",  "body",   30,   76, 4, 22, 46, -11, 7),
    ("armLowL", "armUpL",  0,  -36, 5, 20, 42, -10, 5),
    ("handL",   "armLowL", 0,  -34, 6, 26, 26, -13, 8),
    ("head",    "body",    0,   84, 7, 92, 96, -46, 96),
    ("mouth",   "head",    0,   22, 8, 34, 20, -17, 14),
]

def sin(p, k=1.0, ph=0.0):
    return math.sin(2 * math.pi * (p * k + ph))

def walk(p, amp=1.0):
    s = sin(p)
    return {
        "body": {"y": -2.5 * abs(math.cos(math.pi * p * 2)) * amp},
        "legUpR": {"rotation": 24 * s * amp}, "legUpL": {"rotation": -24 * s * amp},
        "legLowR": {"rotation": max(0, -30 * sin(p, 1, 0.15)) * amp},
        "legLowL": {"rotation": max(0, 30 * sin(p, 1, 0.15)) * amp},
        "armUpR": {"rotation": -20 * s * amp}, "armUpL": {"rotation": 20 * s * amp},
        "armLowR": {"rotation": -12 * amp}, "armLowL": {"rotation": -12 * amp},
        "head": {"rotation": 2 * sin(p, 2)},
    }

def run(p):
    k = walk(p, 1.7)
    k["body"] = {"rotation": -8, "y": -5 * abs(math.cos(math.pi * p * 2))}
    k["armLowR"] = {"rotation": -70}
    k["armLowL"] = {"rotation": -70}
    return k

def breathe(p, amount=1.0):
    return {"body": {"scaleY": 1 + 0.015 * amount * sin(p)}, "head": {"y": 1.2 * amount * sin(p)},
            "armUpR": {"rotation": 3 * amount * sin(p)}, "armUpL": {"rotation": -3 * amount * sin(p)}}

def talk(p, times=2):
    return {"mouth": {"y": -3 * max(0, sin(p, times)), "scaleY": 1 + 0.25 * max(0, sin(p, times))}}

def merge(*parts):
    out = {}
    for part in parts:
        for bone, values in part.items():
            out.setdefault(bone, {}).update(values)
    return out

def eat(p):
    # hand brings the food to the mouth twice, the mouth chews
    lift = max(0, sin(p, 1, -0.25)) if p < 0.5 else max(0, sin(p, 1, -0.25))
    return merge(breathe(p), {
        "armUpL": {"rotation": -60 * (0.5 + 0.5 * sin(p, 2, -0.25))},
        "armLowL": {"rotation": -80 * (0.5 + 0.5 * sin(p, 2, -0.25))},
        "mouth": {"y": -4 * max(0, sin(p, 4)), "scaleY": 1 + 0.3 * max(0, sin(p, 4))},
        "head": {"rotation": 4 * sin(p, 2)},
    })

def catch(p):
    reach = math.sin(math.pi * min(1, p * 1.5))
    return {"armUpR": {"rotation": 70 * reach}, "armLowR": {"rotation": 20 * reach},
            "armUpL": {"rotation": -70 * reach}, "armLowL": {"rotation": -20 * reach},
            "body": {"rotation": -6 * reach}}

def cut(p, speed=2):
    chop = sin(p, speed)
    return merge(breathe(p, 0.5), {
        "armUpL": {"rotation": -40 + 25 * chop}, "armLowL": {"rotation": -50 + 30 * chop},
        "armUpR": {"rotation": -20}, "armLowR": {"rotation": -40},
        "head": {"rotation": 6},
    })

def give(p):
    reach = math.sin(math.pi * p)
    return merge(talk(p, 2), {
        # characters face left at rest, so handing over is a reach to the left
        "armUpR": {"rotation": 90 * reach}, "armLowR": {"rotation": 10 * reach},
        "body": {"rotation": 5 * reach}, "head": {"rotation": 4 * reach},
    })

def celebrate(p):
    up = 0.5 + 0.5 * sin(p, 2)
    return {"armUpR": {"rotation": 150 + 10 * sin(p, 2)}, "armUpL": {"rotation": -150 - 10 * sin(p, 2)},
            "armLowR": {"rotation": 20}, "armLowL": {"rotation": -20},
            "body": {"y": 8 * up}, "legUpR": {"rotation": -8 * up}, "legUpL": {"rotation": 8 * up},
            "mouth": {"scaleY": 1.3}}

def complain(p):
    return merge(talk(p, 4), {
        "armUpR": {"rotation": 30 + 15 * sin(p, 2)}, "armLowR": {"rotation": 70},
        "armUpL": {"rotation": -30 - 15 * sin(p, 2)}, "armLowL": {"rotation": -70},
        "head": {"rotation": 8 * sin(p, 2)}, "body": {"rotation": 3 * sin(p, 2)},
    })

def happy(p, hops=1):
    hop = max(0, sin(p, hops, 0))
    return {"body": {"y": 14 * hop}, "armUpR": {"rotation": 60 * hop}, "armUpL": {"rotation": -60 * hop},
            "legUpR": {"rotation": -10 * hop}, "legUpL": {"rotation": 10 * hop},
            "legLowR": {"rotation": 20 * hop}, "legLowL": {"rotation": -20 * hop}, "mouth": {"scaleY": 1 + 0.3 * hop}}

def sad(p):
    return merge(breathe(p, 0.6), {
        "head": {"rotation": 14, "y": -4}, "body": {"rotation": 4},
        "armUpR": {"rotation": 6}, "armUpL": {"rotation": -6},
        "mouth": {"scaleY": 0.7},
    })

def clap(p):
    c = 0.5 + 0.5 * sin(p, 3)
    return {"armUpR": {"rotation": -40}, "armUpL": {"rotation": 40},
            "armLowR": {"rotation": -70 - 25 * c}, "armLowL": {"rotation": 70 + 25 * c},
            "head": {"rotation": 3 * sin(p, 3)}, "mouth": {"scaleY": 1.25}}

def come(p):
    # steps in with a little wave at the end
    k = walk(min(1, p * 2) * 2, 0.8) if p < 0.5 else breathe(p)
    if p >= 0.5:
        k = merge(k, {"armUpL": {"rotation": -150}, "armLowL": {"rotation": -20 + 25 * sin(p, 4)}})
    return k

def loop(p):
    # a back handspring: the whole body turns over once
    return {"body": {"rotation": -360 * p, "y": 30 * math.sin(math.pi * p)},
            "armUpR": {"rotation": 160 * math.sin(math.pi * p)}, "armUpL": {"rotation": -160 * math.sin(math.pi * p)},
            "legUpR": {"rotation": -20 * math.sin(math.pi * p)}, "legUpL": {"rotation": 20 * math.sin(math.pi * p)}}

def move(p):
    # pulling a rope: leaning back, stepping
    k = walk(p, 0.6)
    k["body"] = {"rotation": 14}
    k["armUpR"] = {"rotation": -80}
    k["armUpL"] = {"rotation": -70}
    k["armLowR"] = {"rotation": -10}
    k["armLowL"] = {"rotation": -10}
    return k

def move1(p):
    return merge(breathe(p, 2), {"armUpR": {"rotation": 40}, "armUpL": {"rotation": -40},
                                  "body": {"rotation": -4}, "head": {"rotation": -6}})

def guitar(p):
    strum = sin(p, 24)
    return merge(breathe(p, 1), {
        "armUpR": {"rotation": -30}, "armLowR": {"rotation": -60 + 18 * strum},
        "armUpL": {"rotation": 60}, "armLowL": {"rotation": -100},
        "head": {"rotation": 8 * sin(p, 6)}, "body": {"rotation": 3 * sin(p, 6)},
        "legUpR": {"rotation": 6 * max(0, sin(p, 12))},
    })

def dance(p, k=1):
    s = sin(p, k)
    return {"body": {"rotation": 8 * s, "y": 4 * abs(s)}, "head": {"rotation": -10 * s},
            "armUpR": {"rotation": 120 + 30 * s}, "armUpL": {"rotation": -40 + 30 * s},
            "armLowR": {"rotation": 30 * s}, "armLowL": {"rotation": -60},
            "legUpR": {"rotation": 15 * s}, "legUpL": {"rotation": 15 * s}}

def play(p):
    return merge(dance(p, 4), talk(p, 8))

def jump0(p):
    j = max(0, sin(p, 5))
    return {"body": {"y": 40 * j}, "armUpR": {"rotation": 150 * j}, "armUpL": {"rotation": -150 * j},
            "legUpR": {"rotation": -30 * j}, "legUpL": {"rotation": 30 * j},
            "legLowR": {"rotation": 50 * j}, "legLowL": {"rotation": -50 * j}}

def hi(p):
    return merge(breathe(p), talk(p, 3), {"armUpL": {"rotation": -160}, "armLowL": {"rotation": -20 + 30 * sin(p, 5)},
                                          "head": {"rotation": -6}})

def stand(p):
    return breathe(p, 0.5)

def idle(p):
    return merge(breathe(p), {"head": {"rotation": 3 * sin(p)}})

# name, seconds, function, keys per loop
MOVEMENTS = [
    ("walk", 0.8, walk, 12), ("run", 0.5, run, 10), ("eat", 0.77, eat, 12), ("catch", 0.5, catch, 8),
    ("idle", 1.6, idle, 10), ("cut", 0.8, cut, 12), ("cut2", 0.77, lambda p: cut(p, 3), 12),
    ("stand", 1.0, stand, 8), ("give", 1.15, give, 12), ("celebrate", 1.2, celebrate, 12),
    ("complain", 1.15, complain, 14), ("happy1", 0.56, happy, 10), ("happy2", 0.71, lambda p: happy(p, 2), 12),
    ("sad", 1.46, sad, 10), ("clap", 1.5, clap, 18), ("run1", 0.79, run, 12), ("run2", 0.87, run, 12),
    ("come", 1.33, come, 16), ("loop", 0.933, loop, 16), ("move", 0.831, move, 12), ("move1", 0.8, move1, 10),
    ("guitar", 12.168, guitar, 96), ("dance", 0.968, dance, 12), ("dance1", 3.032, lambda p: dance(p, 3), 36),
    ("play", 4.4, play, 48), ("jump0", 4.1, jump0, 50), ("hi", 2.4, hi, 24),
]

def fmt(v):
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s

FRAME_RATE = 60

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "..", "Resources", "armature", "human.xml")
    # The game pins every bone picture by its top-left corner (a skin change
    # puts "<bone>_<skin>.png" there with anchor (0, 1)), so each bone sits at
    # its picture's top-left corner: joint + picture offset, relative to the
    # parent's corner.
    corner = {name: (x + dx, y + dy) for name, parent, x, y, z, w, h, dx, dy in BONES}
    offset = {name: (dx, dy) for name, parent, x, y, z, w, h, dx, dy in BONES}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- The characters\' skeleton "human" (written by tools/assetgen/authoring/make_human.py).',
             '     Points, y up, origin between the feet; rotation in degrees, clockwise positive.',
             '     A bone sits at the top-left corner of its picture (anchor 0, 1), relative to its parent\'s;',
             '     width and height are the size of its pictures "<bone>_<skin>.png" (skins 0-5).',
             '     Movements: duration in frames at frameRate; key offsets from the rest pose. -->',
             '<skeleton name="human" frameRate="%d" skins="6">' % FRAME_RATE]
    for name, parent, x, y, z, w, h, dx, dy in BONES:
        if parent:
            px, py = offset[parent]
            bx, by = x + dx - px, y + dy - py
        else:
            bx, by = x + dx, y + dy
        lines.append('  <bone name="%s" parent="%s" x="%s" y="%s" z="%d" display="%s_1.png" anchorX="0" anchorY="1" '
                     'width="%d" height="%d"/>' % (name, parent, fmt(bx), fmt(by), z, name, w, h))
    for name, seconds, fn, keys in MOVEMENTS:
        frames = seconds * FRAME_RATE
        lines.append('  <movement name="%s" duration="%s" loop="1">' % (name, fmt(frames)))
        samples = [fn(i / keys) for i in range(keys + 1)]
        bones = [b[0] for b in BONES if any(b[0] in s for s in samples)]
        for bone in bones:
            lines.append('    <track bone="%s">' % bone)
            for i, smp in enumerate(samples):
                v = smp.get(bone, {})
                attrs = ['frame="%s"' % fmt(frames * i / keys)]
                for key in ("x", "y", "rotation", "scaleX", "scaleY"):
                    if key in v:
                        attrs.append('%s="%s"' % (key, fmt(v[key])))
                lines.append('      <key %s/>' % " ".join(attrs))
            lines.append('    </track>')
        lines.append('  </movement>')
    lines.append('</skeleton>')
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
