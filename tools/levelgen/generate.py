"""Writes Resources/level/level001.txt ... level150.txt from the drawings in
levels_a.py, levels_b.py and levels_c.py. Run by hand: python3 generate.py"""

import os
import sys

from board import Level, dump
from levels_a import LEVELS
import levels_b  # noqa: F401  (adds levels 51-100)
import levels_c  # noqa: F401  (adds levels 101-150)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Resources', 'level')


def main():
    missing = [n for n in range(1, 151) if n not in LEVELS]
    if missing:
        sys.exit(f'levels without a drawing: {missing}')
    os.makedirs(OUT, exist_ok=True)
    for number in range(1, 151):
        design = dict(LEVELS[number])
        level = Level(number, design.pop('shape'), design.pop('limit'), design.pop('colours'),
                      design.pop('targets'), **design)
        with open(os.path.join(OUT, f'level{number:03d}.txt'), 'w', encoding='utf-8') as f:
            f.write(dump(level.to_dict()))
    print(f'wrote 150 levels to {os.path.normpath(OUT)}')


if __name__ == '__main__':
    main()
