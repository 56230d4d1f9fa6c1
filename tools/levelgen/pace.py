"""Colour targets added to levels past 20 whose own targets are all things the
board counts once (covers, obstacles, pastries, gingerbread men, mice): such
a level is decided by the luck of its last few cells, so a player either wins
with half the moves to spare or not at all. A colour target that takes most
of the limit sets an even pace; tune.py scales it to the level's length.
A level that brings something new (curve.INTRODUCES) gets one too when the
new thing alone is over in a few moves: the new thing stays its first target.

Level -> (colour, count) of a goal-board target."""

PACE = {
    52: (2, 10), 55: (1, 10), 57: (0, 10), 62: (1, 10), 74: (2, 10), 77: (5, 10), 82: (1, 10),
    87: (3, 10), 89: (0, 10), 93: (2, 10), 94: (4, 10), 98: (0, 10), 116: (3, 10), 118: (1, 10),
    119: (2, 10), 122: (0, 10), 126: (4, 10), 130: (5, 10), 134: (1, 10), 137: (4, 10), 138: (3, 10),
    26: (1, 10), 41: (2, 10), 56: (0, 10), 61: (1, 10), 63: (0, 10), 65: (4, 10), 72: (1, 10),
    85: (3, 10), 96: (1, 10), 112: (0, 10), 140: (2, 10),
    141: (2, 10), 143: (0, 10), 145: (1, 10), 146: (3, 10), 147: (0, 10), 148: (5, 10),
}
