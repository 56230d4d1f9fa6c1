"""Finds each level's move limit (seconds on timed levels) from the curve in
curve.py, with the level bot. Run by hand after a level is redesigned:

    python3 tune.py [--plays N] [--jobs N] [LEVELS...]     # then generate.py

Each level is played with a generous limit, and the bot notes after how
many moves (seconds) every play met its targets (the moves left turn into
bonus bombs at the end, and many of them take the board long to settle, so
the bot waits longer than usual). Levels that need more are played again
with the largest limit. A play
won with limit L is then exactly a play that met its targets within L moves,
so one run gives the win rate for every limit; the limit whose win rate is
nearest the designed one (the lower on a tie, so that won plays do not end
with many moves to spare) goes into tuning.json, which generate.py reads.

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
from curve import designed_rates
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
LENGTH = {'moves': 32, 'seconds': 60}
MAX_SCALE = 10.0
SCALING_ROUNDS = 3
# Levels 11-20 are shorter: the player is still learning the board.
FIRST_BLOCK_LENGTH = 0.6
# Past level 20 a won play keeps at most this share of its limit.
MOVES_LEFT_CAP = 0.25
CAP_MARGIN = 0.02
# Far from the seeds the curve is measured with (1 to 100).
SEED_STARTS = [1001, 20001, 40001, 60001]
CAP_SLACK = 0.04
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
    """Time bombs and gingerbread men end a level early: the longer it lasts,
    the more plays they end, so such a level is not lengthened."""
    level = generate.build(number).to_dict()
    return 'timeBombStep' in level or 'gingerStart' in level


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
                              '--verbose'] + files, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in run.stdout.splitlines():
            m = PLAY.match(line)
            if m:
                n, outcome, left = int(m.group(1)), m.group(2), int(m.group(4))
                taken[n].append(limit - left if outcome == 'won' else None)
            elif 'invalid' in line:
                print(line, file=sys.stderr)
    return taken


def choose(level, taken, rate, most):
    """The limit up to `most` whose win rate is nearest `rate`, and the win rate and moves-left share it gives.

    Past level 20 a limit that keeps the moves left under the cap (with a
    margin for the luck of the measurement) wins over one nearer the rate, as
    long as it stays within CAP_SLACK of the rate; otherwise the moves left
    past the cap cost as much as a missed win rate (the curve's shape, which
    a player sees first, is not given up for a few moves to spare)."""
    options = []
    for limit in range(MIN_LIMIT, most + 1):
        won = [t for t in taken if t is not None and t <= limit]
        wins = len(won) / len(taken)
        share = (sum(limit - t for t in won) / len(won) / limit) if won else 0
        options.append((limit, wins, share))
    if level > 20:
        tight = [o for o in options if o[2] <= MOVES_LEFT_CAP - CAP_MARGIN and abs(o[1] - rate) <= CAP_SLACK]
        if tight:
            return min(tight, key=lambda o: (abs(o[1] - rate), o[0]))

    def miss(option):
        _, wins, share = option
        return abs(wins - rate) + (max(0.0, share - MOVES_LEFT_CAP) if level > 20 else 0)
    return min(options, key=lambda o: (round(miss(o), 9), o[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--plays', type=int, default=200)
    parser.add_argument('--jobs', type=int, default=6)
    parser.add_argument('--bot', default=os.path.join(ROOT, 'build', 'release', 'tools', 'levelbot', 'levelbot'))
    parser.add_argument('--keep-scale', action='store_true', help='keep the target scales of tuning.json')
    parser.add_argument('levels', nargs='*')
    args = parser.parse_args()
    numbers = parse_levels(args.levels)
    rates = designed_rates()
    tuning = generate.load_tuning()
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
                        length = LENGTH['seconds' if generate.LEVELS[n].get('mode', 1) in (2, 4) else 'moves']
                        if n <= 20:
                            length *= FIRST_BLOCK_LENGTH
                        scales[n] = round(min(MAX_SCALE, max(1.0, scales.get(n, 1.0) * length / typical)), 2)
        else:
            scales = {n: tuning.get(n, {}).get('scale', 1.0) for n in numbers}
        taken = needs(args.bot, folder, numbers, args.plays, args.jobs, FIRST_LIMIT, scales)
        most = {n: FIRST_LIMIT for n in numbers}
        again = [n for n in numbers if taken[n] and choose(n, taken[n], rates[n], FIRST_LIMIT)[1] < rates[n] - 0.02]
        if again:
            taken.update(needs(args.bot, folder, again, args.plays, args.jobs, MAX_LIMIT, scales))
            most.update({n: MAX_LIMIT for n in again})

    for n in numbers:
        if not taken[n]:
            print(f'level {n}: no plays', file=sys.stderr)
            continue
        limit, wins, share = choose(n, taken[n], rates[n], most[n])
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
