#!/usr/bin/env python3
"""Writes Resources/levelConfig.plist: where the 150 level buttons stand on the map.

The buttons follow one winding road up the 17 background pieces. Positions are in
unscaled map units (the width of a background piece is 768); the game multiplies
them by the map scale and puts y = 0 at the bottom of the first piece.

The road swings between the lollipop trees at the piece edges (kept ~180 units
clear on either side) and climbs at an even pace. The buttons stand at equal
steps along the road rather than at equal heights: at the top of a bend the
road runs almost flat, and equal heights there would stack a button's stars on
the next button. The last one stays below the top of the highest piece with
room for the "coming soon" sign above it.

    tools/mapgen/make_level_config.py [output]   (default: Resources/levelConfig.plist)
"""
import math
import plistlib
import sys
from pathlib import Path

LEVELS = 150
PIECE_HEIGHT = 960
PIECES = 17
FIRST_Y = 420       # level 1 stands just above the cupcake house at the bottom
CENTRE_X = 384
SWING = 190         # half the road's width from side to side
TURN = 0.66         # radians of the swing per level of climb: a full S every ~10 levels
SAMPLES = 200       # points of the road per level when measuring its length


def map_height():
    steps = [0.35 * PIECE_HEIGHT]
    for i in range(2, PIECES):
        steps.append({1: 0.84, 2: 0.83, 0: 0.82}[i % 3] * PIECE_HEIGHT)
    return sum(steps)


def positions():
    top = map_height() - 360          # keeps the sign and the marker clear of the top bar
    rise = (top - FIRST_Y) / (LEVELS - 1)

    def road(u):
        # A second, slower wave keeps the S-bends from all looking the same.
        x = CENTRE_X + SWING * math.sin(u * TURN) * (0.85 + 0.15 * math.cos(u * 0.09))
        return x, FIRST_Y + u * rise

    points = [road(j / SAMPLES) for j in range((LEVELS - 1) * SAMPLES + 1)]
    walked = [0.0]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        walked.append(walked[-1] + math.hypot(bx - ax, by - ay))
    step = walked[-1] / (LEVELS - 1)
    out = []
    k = 0
    for i in range(LEVELS):
        while k < len(points) - 1 and walked[k + 1] <= i * step:
            k += 1
        x, y = points[k]
        out.append({"xPos": round(x, 1), "yPos": round(y, 1)})
    return out


def main():
    root = Path(__file__).resolve().parents[2]
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "Resources" / "levelConfig.plist"
    with open(target, "wb") as f:
        plistlib.dump(positions(), f, fmt=plistlib.FMT_XML)
    print(f"{target}: {LEVELS} levels, map height {map_height():.0f}")


if __name__ == "__main__":
    main()
