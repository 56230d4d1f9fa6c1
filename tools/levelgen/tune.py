"""Finds each level's move limit (seconds on timed levels) from the curve in
curve.py, with the level bot. Run by hand after a level is redesigned:

    python3 tune.py [--plays N] [--jobs N] [LEVELS...]     # then generate.py

--keep-scale keeps the target scales of tuning.json (no scaling rounds),
--record FILE keeps the plays, and --replay FILE chooses the limits again
from them without playing (to try another choice quickly).

Each level is played with a generous limit, and the bot notes after how
many moves (seconds) every play met its targets (the moves left turn into
bonus bombs at the end, and many of them take the board long to settle, so
the bot waits longer than usual). Levels that need more are played again
with the largest limit. A play
won with limit L is then exactly a play that met its targets within L moves,
so one run gives the win rate for every limit. Up to level 20 the limit
whose win rate is nearest the designed one (the lower on a tie) goes into
tuning.json, which generate.py reads. Past level 20 a won play must not end
with more than a quarter of its limit to spare, so the limits of a block of
ten are chosen together: each level gets only limits that keep it under
that cap, and the block's mean win rate, its hard finish and each level's
own design are met as nearly as those allow (see choose_block).

A level that is over in a few moves cannot be both often won and tight: the
luck of a cascade decides too much of it, and one move more or less changes
its win rate by a lot. From level 11 the countable
targets (treats of a colour, bombs) of a short level are first scaled so
that a typical play needs about LENGTH moves, which keeps the moves left at
a win within a quarter of the limit.
The plays use their own seeds (from 1001 up, see SEED_STARTS), not the ones
the curve is measured with, so the measurement checks the tuning rather than
repeats it.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

from board import dump
from curve import INTRODUCES, designed_rates
import generate

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
TUNING = os.path.join(HERE, 'tuning.json')
MIN_LIMIT, MAX_LIMIT = 5, 99
FIRST_LIMIT = 60
TEACHING_LEVELS = 10
TEACHING_MIN_LIMIT, TEACHING_MAX_LIMIT = 10, 35
TEACHING_SURE = 0.99
# Moves (seconds on timed levels) a typical play of a scaled level needs.
# The longer a level, the less the luck of one cascade decides it: a
# level past 20 whose won plays keep at most a quarter of the limit needs
# its plays to vary by about a fifth of their length, or less.
# A timed level's move takes about 4 s (the board's 2 s and the player's),
# so its 70 s are some 17 moves: fewer would leave it to luck.
LENGTH = {'moves': 40, 'seconds': 70}
PASTRY_LENGTH = 1.5
# Levels that bring something new whose plays vary more than most: coloured
# ice wants its own colour beside it, surprise bombs clear in bursts. They
# run longer, so that their plays vary less against the limit and they can
# be won more often than their block within the moves-left cap.
LONGER = {29: 1.4, 71: 1.4}
GINGERBREAD, TIME_BOMB, PASTRY = 9, 12, 13
MAX_SCALE = 16.0
SCALING_ROUNDS = 3
# Levels 11-20 are shorter: the player is still learning the board.
FIRST_BLOCK_LENGTH = 0.48
# Past level 20 a won play keeps at most this share of its limit.
MOVES_LEFT_CAP = 0.25
CAP_MARGIN = 0.035
# Far from the seeds the curve is measured with (1 to 100).
SEED_STARTS = [1001, 20001, 40001, 60001]
# The win rates a level past 20 may be given to keep it tight.
BAND = (0.36, 0.93)
# How far a block's mean may stray from its design (the measurement
# allows 5 points), how clearly the hard finish stays the hardest, and how
# much more these firm rules weigh than a level's own designed rate.
BLOCK_MARGIN = 0.005
GENTLE_GAP, GENTLE_WEIGHT = 0.06, 0.3
HARD_GAP = 0.10
FIRM = 1000.0
# Seconds a player takes to find and drag a move on a timed level once the
# board takes touches again (the board's own animations are on the clock
# anyway); the level bot's default --think, so its report measures the
# player the limits were chosen for.
THINK_SECONDS = 2.0
PLAY = re.compile(r'^\s+level(\d{3})\.txt seed \d+: (\S+).*?after (\d+) moves, (\d+) left')


def parse_levels(words):
    levels = []
    for word in words:
        if '-' in word:
            a, b = word.split('-')
            levels += range(int(a), int(b) + 1)
        else:
            levels.append(int(word))
    return levels or list(range(1, 151))


def write_levels(folder, numbers, limit, scales):
    for n in numbers:
        with open(os.path.join(folder, f'level{n:03d}.txt'), 'w', encoding='utf-8') as f:
            f.write(dump(generate.build(n, limit, scales.get(n, 1.0)).to_dict()))


def can_fail(number):
    """Gingerbread men and time bombs that keep dropping in end a level
    early: the longer it lasts, the more plays they end, so such a level is
    not lengthened. The ones on the board from the start are no risk once
    they are collected or defused, and the colour work after them sets the
    pace."""
    level = generate.build(number).to_dict()
    return any(piece in level.get('typeOfDrop', []) for piece in (GINGERBREAD, TIME_BOMB)) and \
        ('gingerStart' in level or 'timeBombStep' in level)


def length(number):
    """The moves (seconds) a typical play of a scaled level should take."""
    design = generate.LEVELS[number]
    moves = LENGTH['seconds' if design.get('mode', 1) in (2, 4) else 'moves']
    if number <= 20:
        return moves * FIRST_BLOCK_LENGTH
    # A pastry takes as long as its way to the exit, which varies a lot:
    # the colour work is made to outlast it, so that it sets the pace.
    if any(kind == 1 and typ == PASTRY for kind, typ, _, _ in design['targets']):
        return moves * PASTRY_LENGTH
    return moves * LONGER.get(number, 1.0)


def median(values):
    """The middle play's moves; None when more than half were not won."""
    ordered = sorted(values, key=lambda v: float('inf') if v is None else v)
    return ordered[len(ordered) // 2] if ordered else None


def needs(bot, folder, numbers, plays, jobs, limit, scales):
    """Level -> moves (seconds) each play took to meet its targets; None for a play not won.

    The plays are spread over several runs of seeds far apart: neighbouring
    seeds were seen to deal boards alike, so one run of them can make a
    level look several points easier or harder than it is."""
    write_levels(folder, numbers, limit, scales)
    files = [os.path.join(folder, f'level{n:03d}.txt') for n in numbers]
    taken = {n: [] for n in numbers}
    share = max(1, plays // len(SEED_STARTS))
    for seed in SEED_STARTS:
        run = subprocess.run([bot, '--plays', str(share), '--jobs', str(jobs), '--seed', str(seed), '--settle', '2000',
                              '--think', str(THINK_SECONDS), '--verbose'] + files, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in run.stdout.splitlines():
            m = PLAY.match(line)
            if m:
                n, outcome, left = int(m.group(1)), m.group(2), int(m.group(4))
                taken[n].append(limit - left if outcome == 'won' else None)
            elif 'invalid' in line:
                print(line, file=sys.stderr)
    return taken


def options(taken, most):
    """(limit, win rate, moves-left share at a win) for every limit up to `most`."""
    found = []
    for limit in range(MIN_LIMIT, most + 1):
        won = [t for t in taken if t is not None and t <= limit]
        wins = len(won) / len(taken)
        share = (sum(limit - t for t in won) / len(won) / limit) if won else 0
        found.append((limit, wins, share))
    return found


def choose(level, taken, rate, most):
    """The limit up to `most` whose win rate is nearest `rate`, and the win rate and moves-left share it gives.

    Used for the levels the moves left are not capped on (up to level 20);
    past it the limits of a block are chosen together (choose_block)."""
    return min(options(taken, most), key=lambda o: (round(abs(o[1] - rate), 9), o[0]))


def choose_block(levels, taken, rates, most, before=None):
    """Level -> (limit, win rate, share) for one block of ten levels past 20.

    The limits are chosen together. What the curve asks of a block is firm:
    every level keeps its won plays under the moves-left cap (with a margin
    for the luck of the measurement), the block's mean win rate stays near
    its design, its hard finish stays clearly the hardest and its first
    level is easier than the last one of the block `before` (that level's
    win rate, if known). Within that, each level comes as near its own
    design as it can: a level whose plays vary a lot wins less often than
    designed, and the steadier levels of the block take more moves to win
    more often; a level that brings something new stays easier than the
    block's mean. Where the firm rules cannot all hold, the one missed by
    the least is missed."""
    choices = {n: [o for o in options(taken[n], most[n]) if BAND[0] <= o[1] <= BAND[1]] or
               options(taken[n], most[n]) for n in levels}
    design = sum(rates[n] for n in levels) / len(levels)
    hard = min(levels, key=lambda n: rates[n])

    def over(excess):
        return max(0.0, excess) ** 2

    def cost(picked):
        wins = {n: picked[n][1] for n in levels}
        total = sum((wins[n] - rates[n]) ** 2 for n in levels)
        firm = sum(over(picked[n][2] - MOVES_LEFT_CAP + CAP_MARGIN) for n in levels)
        firm += over(abs(sum(wins.values()) / len(levels) - design) - BLOCK_MARGIN)
        firm += over(wins[hard] + HARD_GAP - min(wins[n] for n in levels if n != hard))
        if before is not None:
            firm += over(before + HARD_GAP - wins[levels[0]])
        # A level that brings something new stays gentle next to its block,
        # but not at the price of a won play ending with many moves to spare.
        mean = sum(wins.values()) / len(levels)
        gentle = sum(over(mean + GENTLE_GAP - wins[n]) for n in levels if n in INTRODUCES)
        return total + FIRM * (firm + GENTLE_WEIGHT * gentle)

    picked = {n: min(choices[n], key=lambda o: (abs(o[1] - rates[n]), o[0])) for n in levels}
    for _ in range(100):
        changed = False
        for n in levels:
            best = min(choices[n], key=lambda o: (round(cost({**picked, n: o}), 12), o[0]))
            if best != picked[n]:
                picked[n], changed = best, True
        if not changed:
            break
    return picked


def play(args, numbers, tuning):
    """Plays the levels: (target scales, level -> moves each play took, level -> largest limit played)."""
    rates = designed_rates()
    scales = {}
    with tempfile.TemporaryDirectory() as folder:
        # Short levels past 20 are scaled until a typical play takes about
        # LENGTH: a larger target does not lengthen a level in proportion
        # (cascades clear more of a colour that is asked for), so the scale
        # is measured again after each round.
        if not args.keep_scale:
            scalable = [n for n in numbers if n > 10 and not can_fail(n) and (n in generate.PACE or
                        any(generate.scalable(t) for t in generate.LEVELS[n]['targets']))]
            for _ in range(SCALING_ROUNDS):
                if not scalable:
                    break
                taken = needs(args.bot, folder, scalable, max(50, args.plays // 2), args.jobs, MAX_LIMIT, scales)
                for n in scalable:
                    # Most plays not won even with the largest limit: ask for less.
                    typical = median(taken[n]) or MAX_LIMIT * 2
                    if typical:
                        scales[n] = round(min(MAX_SCALE, max(1.0, scales.get(n, 1.0) * length(n) / typical)), 2)
        else:
            scales = {n: tuning.get(n, {}).get('scale', 1.0) for n in numbers}
        taken = needs(args.bot, folder, numbers, args.plays, args.jobs, FIRST_LIMIT, scales)
        most = {n: FIRST_LIMIT for n in numbers}
        again = [n for n in numbers if taken[n] and choose(n, taken[n], rates[n], FIRST_LIMIT)[1] < rates[n] - 0.02]
        if again:
            taken.update(needs(args.bot, folder, again, args.plays, args.jobs, MAX_LIMIT, scales))
            most.update({n: MAX_LIMIT for n in again})
    return scales, taken, most


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--plays', type=int, default=200)
    parser.add_argument('--jobs', type=int, default=6)
    parser.add_argument('--bot', default=os.path.join(ROOT, 'build', 'release', 'tools', 'levelbot', 'levelbot'))
    parser.add_argument('--keep-scale', action='store_true', help='keep the target scales of tuning.json')
    parser.add_argument('--record', help='also write the plays to this JSON file')
    parser.add_argument('--replay', help='choose the limits from plays written with --record instead of playing')
    parser.add_argument('levels', nargs='*')
    args = parser.parse_args()
    numbers = parse_levels(args.levels)
    rates = designed_rates()
    tuning = generate.load_tuning()
    if args.replay:
        recorded = json.load(open(args.replay))
        numbers = [n for n in numbers if str(n) in recorded['taken']]
        scales, taken, most = ({int(n): v for n, v in recorded[key].items()} for key in ('scales', 'taken', 'most'))
    else:
        scales, taken, most = play(args, numbers, tuning)
        if args.record:
            with open(args.record, 'w', encoding='utf-8') as f:
                json.dump({'scales': scales, 'taken': taken, 'most': most}, f)

    picked = {}
    for first in range(21, 151, 10):
        block = [n for n in range(first, first + 10) if n in numbers and taken.get(n)]
        if block:
            picked.update(choose_block(block, taken, rates, most, picked.get(first - 1, (None, None))[1]))

    for n in numbers:
        if not taken[n]:
            print(f'level {n}: no plays', file=sys.stderr)
            continue
        limit, wins, share = picked[n] if n in picked else choose(n, taken[n], rates[n], most[n])
        if n <= TEACHING_LEVELS:
            # A beginner is no bot: the first levels give half as many moves
            # again as the bot needs to win nearly every time, but not so
            # many that the limit stops meaning anything.
            sure = choose(n, taken[n], TEACHING_SURE, most[n])[0]
            limit = min(max(TEACHING_MIN_LIMIT, math.ceil(sure * 1.5)), max(sure, TEACHING_MAX_LIMIT))
            won = [t for t in taken[n] if t is not None and t <= limit]
            wins = len(won) / len(taken[n])
            share = sum(limit - t for t in won) / len(won) / limit if won else 0
        note = ''
        if abs(wins - rates[n]) > 0.08:
            note = '  <- too hard: ease its targets' if wins < rates[n] else '  <- too easy: ask for more'
        print(f'level {n:3d}: designed {rates[n]:.0%}, targets x{scales.get(n, 1.0):.2f}, limit {limit:2d} '
              f'wins {wins:.0%}, {share:.0%} of it left{note}')
        tuning[n] = {'limit': limit, 'scale': scales.get(n, 1.0)}
    with open(TUNING, 'w', encoding='utf-8') as f:
        f.write('{\n' + ',\n'.join(f'  "{n}": {json.dumps(tuning[n])}' for n in sorted(tuning)) + '\n}\n')


if __name__ == '__main__':
    main()
