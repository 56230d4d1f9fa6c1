"""The difficulty each level is designed to: the share of plays the level bot
should win. tune.py turns these into move limits (seconds on timed levels).

Levels 1-10 teach the basics and are almost always won. From level 11 the
levels come in blocks of ten whose mean falls from 85 % (11-20) to 55 %
(141-150); inside a block the levels grow harder toward the last one, and
the next block starts easier again. A level that brings something new (an
obstacle, a cover, a piece, a mode, the special levels 101, 127 and 140) is
gentle: the player meets the new thing before it is mixed with pressure.
"""

TEACHING = 1.0
FIRST_BLOCK, LAST_BLOCK = 0.85, 0.55
# Inside a block: easy start, hard finish; the offsets add up to 0.
SHAPE = [0.10, 0.08, 0.06, 0.04, 0.02, 0.0, -0.02, -0.04, -0.06, -0.18]
# How much easier than its block's mean a level with something new is.
GENTLE = 0.12
# The levels that open with a message board (101, 127, 140) are the gentlest
# of all: the game stops to show the new thing, so the level lets the player try it.
SPECIAL = {101, 127, 140}
GENTLER = 0.18
# No level past the first ten is a walk-over (97 % and more), even with the
# luck of a hundred plays.
GENTLEST = 0.92

# Where each new element first appears (the level's target is that element).
INTRODUCES = {
    11: 'waffle covers', 13: 'cover levels (mode 3)', 16: 'cages', 19: 'ice', 21: 'stone',
    24: 'timed levels (mode 2)', 26: 'chocolate', 29: 'coloured ice', 33: 'portals',
    36: 'pastries', 41: 'biscuits', 44: 'timed cover levels (mode 4)', 45: 'air gaps',
    51: 'gingerbread men', 56: 'mice', 61: 'time bombs', 66: 'dirty treats and grass (mode 5)',
    71: 'surprise bombs', 76: 'the sixth colour', 101: 'the pink machine', 102: 'the purple machine',
    103: 'the second pink machine', 104: 'the ice machine', 127: 'the five-colour pie',
    132: 'the six-colour pie', 140: 'the treasure chest',
}


def block_mean(level):
    block = (level - 11) // 10
    return FIRST_BLOCK + (LAST_BLOCK - FIRST_BLOCK) * block / 13


def designed_rates():
    """Level number -> designed win rate."""
    rates = {n: TEACHING for n in range(1, 11)}
    for first in range(11, 151, 10):
        levels = list(range(first, first + 10))
        mean = block_mean(first)
        rates.update({n: mean + SHAPE[i] for i, n in enumerate(levels)})
        gentle = [n for n in levels if n in INTRODUCES]
        for n in gentle:
            rates[n] = max(rates[n], mean + (GENTLER if n in SPECIAL else GENTLE))
        # The treasure's level is the last of its block and must stay gentle,
        # so the block's hard finish moves one level earlier.
        if first + 9 in gentle:
            rates[first + 8] = mean + SHAPE[-1]
        # Keep the block's mean: the levels that are neither gentle nor the
        # hard finish give back what the gentle ones took.
        hard = first + 8 if first + 9 in gentle else first + 9
        others = [n for n in levels if n not in gentle and n != hard]
        excess = sum(rates[n] for n in levels) / 10 - mean
        for n in others:
            rates[n] -= excess * 10 / len(others)
        # The hard finish stays clearly the block's hardest level, whatever the
        # luck of a hundred plays.
        for n in levels:
            floor = rates[hard] + 0.14 if n != hard else 0.33
            rates[n] = min(GENTLEST, max(floor, rates[n]))
    # A block after one that ends gentle (the treasure's level) still starts
    # easier than that level.
    for first in range(21, 151, 10):
        if first - 1 in INTRODUCES:
            rates[first] = max(rates[first], rates[first - 1] + 0.08)
    return rates


if __name__ == '__main__':
    for n, r in sorted(designed_rates().items()):
        print(n, f'{r:.2f}', INTRODUCES.get(n, ''))
