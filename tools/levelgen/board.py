"""Turns a level drawn as small text pictures into the game's level file.

This is an authoring aid only: it is run by hand when a level is redesigned,
and the level files it writes are what the game ships. Nothing in the build
or the tests runs it.

A level is drawn as up to five pictures of the same size, rows top first:

shape   '.' cell   '_' hole   'a' air gap   'X' exit   'F' firm cell
        'I' portal entrance   'O' portal exit   'E' entrance
        'S' entrance where pastries come in   'G' cell where gingerbread men start
cover   '1' '2' '3' waffle layers   'g' grass
lock    'c' cage   'i' ice   's' stone   'S' double stone   '0'-'4' chocolate layers
        'r' 'y' 'b' 'n' 'p' 'k' coloured ice (red, yellow, blue, green, purple, pink)
        '6'-'9' machines   'T' treasure chest   'P' five-colour pie   'Q' six-colour pie
pieces  'R' 'Y' 'B' 'N' 'U' 'K' fixed treats (red, yellow, blue, green, purple, pink)
        'D' pastry   'm' mouse   'j' biscuit   'g' gingerbread   't' time bomb
        '0'-'5' time bomb of that colour
bombs   'h' horizontal line   'v' vertical line   'r' area   'c' colour   'x' diagonal

The top cell of every column part becomes an entrance by itself, so a drawing
cannot leave a column without a way in.
"""

import json

SHAPE = {'.': 1, '_': 0, 'a': 11, 'X': 3, 'F': 4, 'I': 5, 'O': 6, 'E': 2, 'S': 2, 'G': 1}
COVER = {'.': 0, '_': 0, '1': 1, '2': 2, '3': 3, 'g': 4}
LOCK = {'.': 0, '_': 0, 'c': 1, 'i': 2, 's': 4, 'S': 5, '0': 13, '1': 14, '2': 15, '3': 16, '4': 17,
        'r': 120, 'y': 121, 'b': 122, 'n': 123, 'p': 124, 'k': 125,
        '6': 6, '7': 7, '8': 8, '9': 9, 'T': 18, 'P': 19, 'Q': 20}
PIECE = {'.': 7, '_': 7, 'R': 0, 'Y': 1, 'B': 2, 'N': 3, 'U': 4, 'K': 5, 'D': 13, 'm': 11, 'j': 10,
         'g': 9, 't': 12, '0': 120, '1': 121, '2': 122, '3': 123, '4': 124, '5': 125}
BOMB = {'h': 1, 'v': 2, 'r': 3, 'c': 4, 'x': 5}
MACHINES = {3, 6, 7, 8, 9}
HARD = MACHINES | {18, 19, 20}
SOFT_BLOCKS = {2, 4, 5, 12, 13, 14, 15, 16, 17} | set(range(120, 126))


def rows(picture):
    lines = [line.strip() for line in picture.strip('\n').split('\n')]
    return [line for line in lines if line]


def grid(picture, table, width, height, name):
    if picture is None:
        return None
    lines = rows(picture)
    assert len(lines) == height, f'{name}: {len(lines)} rows, expected {height}'
    for line in lines:
        assert len(line) == width, f'{name}: row {line!r} is not {width} wide'
    return [[table[ch] for ch in line] for line in lines]


def round_to(value, step):
    return int(max(step, round(value / step) * step))


class Level:
    def __init__(self, number, shape, limit, colours, targets, mode=1, cover=None, lock=None,
                 pieces=None, bombs=None, drops=None, time_bomb_step=None, treasure_steps=None):
        self.number = number
        lines = rows(shape)
        self.height = len(lines)
        self.width = len(lines[0])
        assert self.width <= 9 and self.height <= 9, f'level {number}: board too big'
        self.shape_chars = lines
        self.tile_bg = grid(shape, SHAPE, self.width, self.height, f'{number} shape')
        self.jelly = grid(cover, COVER, self.width, self.height, f'{number} cover') or self.zeros()
        self.lock = grid(lock, LOCK, self.width, self.height, f'{number} lock') or self.zeros()
        self.pieces = grid(pieces, PIECE, self.width, self.height, f'{number} pieces')
        self.bomb_chars = rows(bombs) if bombs else None
        self.limit = limit
        self.colours = colours
        self.mode = mode
        self.targets = targets
        self.drops = drops
        self.time_bomb_step = time_bomb_step
        self.treasure_steps = treasure_steps
        self.add_entrances()

    def zeros(self):
        return [[0] * self.width for _ in range(self.height)]

    def cells(self):
        for r in range(self.height):
            for x in range(self.width):
                yield r, x

    def board_y(self, r):
        return self.height - 1 - r

    def add_entrances(self):
        for x in range(self.width):
            fed = False
            for r in range(self.height):
                tile = self.tile_bg[r][x]
                if tile == 0:
                    fed = False
                    continue
                if tile == 11:
                    continue
                if self.lock[r][x] in MACHINES:
                    fed = False
                    continue
                if not fed:
                    if tile in (1, 4):
                        self.tile_bg[r][x] = 2
                    assert self.tile_bg[r][x] in (2, 6), f'level {self.number}: column {x} row {r} gets no pieces'
                # A portal's entrance sends its pieces elsewhere, not to the cell below.
                fed = tile != 5

    def marked(self, char):
        return [[x, self.board_y(r)] for r, x in self.cells() if self.shape_chars[r][x] == char]

    def has_piece(self, r, x):
        return self.tile_candy_value(r, x) == 1 or (self.pieces and self.pieces[r][x] != 7)

    def tile_candy_value(self, r, x):
        if self.tile_bg[r][x] in (0, 11):
            return 0
        if self.pieces and self.pieces[r][x] != 7:
            return 0
        lock = self.lock[r][x]
        if lock in HARD or lock in SOFT_BLOCKS:
            return 0
        return 1

    def count_lock(self, values):
        return sum(1 for r, x in self.cells() if self.lock[r][x] in values)

    def chocolate_layers(self):
        total = 0
        for r, x in self.cells():
            v = self.lock[r][x]
            if v == 12 or 120 <= v <= 125 or v == 13:
                total += 1
            elif 14 <= v <= 17:
                total += v - 12
        return total

    def cover_layers(self):
        return sum(v for r, x in self.cells() for v in [self.jelly[r][x]] if 1 <= v <= 3)

    def resolve(self, target):
        kind, typ, num, order = target
        if num == 'all':
            if kind == 2:
                num = self.cover_layers()
            elif kind == 3 and typ == 1:
                num = self.count_lock({1})
            elif kind == 3 and typ == 12:
                num = self.count_lock({12} | set(range(120, 126)))
            elif kind == 3 and typ == 13:
                num = self.chocolate_layers()
            elif kind == 3:
                num = self.count_lock({typ})
            elif kind == 1:
                num = sum(1 for r, x in self.cells() if self.pieces and self.pieces[r][x] in
                          ({typ} | (set(range(120, 126)) if typ == 12 else set())))
        assert num > 0, f'level {self.number}: target {target} resolves to nothing'
        return {'kind': kind, 'type': typ, 'num': num, 'order': order}

    def scores(self, targets):
        extra = 0
        for t in targets:
            if t['kind'] == 2:
                extra += 100 * t['num']
            elif t['kind'] == 3:
                extra += {1: 90, 12: 100, 13: 60}.get(t['type'], 1000) * t['num']
            elif t['kind'] == 1 and t['type'] == 13:
                extra += 500 * t['num']
            elif t['kind'] == 1 and t['type'] == 10:
                extra += 80 * t['num']
        if self.mode in (3, 4) and not any(t['kind'] == 2 for t in targets):
            extra += 100 * self.cover_layers()
        # Moves levels turn the moves left into bonus points; timed levels do
        # not, so a quick win there scores little more than the clears.
        per_move = 12 if self.mode in (2, 4) else 25
        one = round_to(per_move * self.limit + 0.6 * extra, 50)
        return [one, round_to(one * 2.2, 100), round_to(one * 3.5, 100)]

    def to_dict(self):
        targets = [self.resolve(t) for t in self.targets]
        tile_candy = [[self.tile_candy_value(r, x) for x in range(self.width)] for r in range(self.height)]
        level = {
            'boxWidth': self.width,
            'boxHeight': self.height,
            'gameModeName': self.mode,
            'Limit': self.limit,
            'numberOfColours': self.colours,
            'tile_bg': self.tile_bg,
            'tile_jelly': self.jelly,
            'tile_lock': self.lock,
            'tile_candy': tile_candy,
        }
        if self.pieces:
            level['tile_type'] = self.pieces
        level['score'] = self.scores(targets)
        level['levelTarget'] = targets
        if self.bomb_chars:
            bombs = []
            for r, x in self.cells():
                ch = self.bomb_chars[r][x]
                if ch in BOMB:
                    bombs.append([x, self.board_y(r), BOMB[ch]])
            level['bomb'] = bombs
        chests = [[x, self.board_y(r)] for r, x in self.cells() if self.lock[r][x] == 18]
        if chests:
            steps = self.treasure_steps
            if isinstance(steps, int):
                steps = [steps] * len(chests)
            level['stepOfTreasure'] = [c + [n] for c, n in zip(chests, steps)]
        ginger = self.marked('G')
        if ginger:
            level['gingerStart'] = ginger
        if self.drops:
            level['typeOfDrop'] = self.drops
        special = self.marked('S')
        if special:
            level['specialEntrance'] = special
        if self.time_bomb_step:
            level['timeBombStep'] = self.time_bomb_step
        ins = sorted(self.marked('I'), key=lambda c: c[0])
        outs = sorted(self.marked('O'), key=lambda c: c[0])
        if ins or outs:
            level['portalIn'] = ins
            level['portalOut'] = outs
        return level


def dump(level):
    """The house layout: one key per line, one grid row per line."""
    out = ['{']
    items = list(level.items())
    for i, (key, value) in enumerate(items):
        comma = ',' if i + 1 < len(items) else ''
        if key.startswith('tile_'):
            out.append(f'  "{key}": [')
            for j, row in enumerate(value):
                out.append('    ' + json.dumps(row) + (',' if j + 1 < len(value) else ''))
            out.append('  ]' + comma)
        elif key == 'levelTarget':
            out.append('  "levelTarget": [')
            for j, t in enumerate(value):
                out.append('    ' + json.dumps(t) + (',' if j + 1 < len(value) else ''))
            out.append('  ]' + comma)
        else:
            out.append(f'  "{key}": {json.dumps(value)}{comma}')
    out.append('}')
    return '\n'.join(out) + '\n'
