"""Writes Resources/level/level001.txt ... level150.txt from the drawings in
levels_a.py, levels_b.py and levels_c.py, with the move limits and target
scales tune.py found for the difficulty curve (tuning.json; a level without
an entry keeps its drawing's limit and targets). Run by hand:
python3 generate.py"""

import json
import os
import sys

from board import Level, dump
from levels_a import LEVELS
from pace import PACE
import levels_b  # noqa: F401  (adds levels 51-100)
import levels_c  # noqa: F401  (adds levels 101-150)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'Resources', 'level')
TUNING = os.path.join(HERE, 'tuning.json')


# Targets that only ask for more of the same when scaled: treats of one
# colour. Pastries, gingerbread men, mice and time bombs are counted on the
# board and keep their numbers; bombs come from lucky shapes, and many of
# them would make a level a lottery.
def scalable(target):
    kind, typ, num, _ = target
    return num != 'all' and kind == 1 and 0 <= typ <= 5


def scaled(targets, scale):
    return [(k, t, max(1, round(n * scale)), o) if scalable((k, t, n, o)) else (k, t, n, o)
            for k, t, n, o in targets]


def build(number, limit=None, scale=1.0):
    """The level as drawn, with a tuned limit and its countable targets scaled."""
    design = dict(LEVELS[number])
    if limit is not None:
        design['limit'] = limit
    targets = list(design['targets'])
    if number in PACE:
        colour, count = PACE[number]
        # Goal-board targets come before the customers' orders.
        at = next((i for i, t in enumerate(targets) if t[3] > 0), len(targets))
        targets.insert(at, (1, colour, count, 0))
    design['targets'] = scaled(targets, scale)
    return Level(number, design.pop('shape'), design.pop('limit'), design.pop('colours'), design.pop('targets'),
                 **design)


def load_tuning():
    if not os.path.exists(TUNING):
        return {}
    return {int(n): entry for n, entry in json.load(open(TUNING)).items()}


def main():
    missing = [n for n in range(1, 151) if n not in LEVELS]
    if missing:
        sys.exit(f'levels without a drawing: {missing}')
    os.makedirs(OUT, exist_ok=True)
    tuning = load_tuning()
    for number in range(1, 151):
        with open(os.path.join(OUT, f'level{number:03d}.txt'), 'w', encoding='utf-8') as f:
            f.write(dump(build(number, **tuning.get(number, {})).to_dict()))
    print(f'wrote 150 levels to {os.path.normpath(OUT)}')


if __name__ == '__main__':
    main()
