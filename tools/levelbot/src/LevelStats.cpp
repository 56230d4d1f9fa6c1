#include "LevelStats.h"

#include <cstdio>
#include <ostream>

void LevelStats::add(const PlayResult& result) {
    ++_plays;
    switch (result.outcome) {
    case PlayWon: ++_wins; break;
    case PlayOutOfMoves: ++_outOfMoves; break;
    case PlayFailed: ++_failed; break;
    default: ++_stuck; break;
    }
    if (result.outcome == PlayWon)
        _movesLeftOfWins += result.movesLeft;
    _cascades += result.cascades;
    _moves += result.movesMade;
    _score += result.score;
    _gameSeconds += result.gameSeconds;
    if (_firstNote.empty() && !result.note.empty())
        _firstNote = result.note;
}

void LevelStats::writeHeader(std::ostream& out) {
    out << "level          plays   win%  moves-left  cascades  casc/move   moves    score  lost  failed  stuck\n";
}

void LevelStats::writeLine(std::ostream& out) const {
    char line[256];
    std::snprintf(line, sizeof line, "%-14s %5d %5.1f%% %11.2f %9.2f %10.3f %7.1f %8.0f %5d %7d %6d", _name.c_str(),
                  _plays, 100 * winRate(), meanMovesLeft(), meanCascades(), cascadesPerMove(), meanMoves(),
                  meanScore(), _outOfMoves, _failed, _stuck);
    out << line;
    if (_stuck && !_firstNote.empty())
        out << "  (" << _firstNote << ")";
    out << "\n";
}
