#pragma once
// The figures of many plays of one level, and the report line they make.
#include <iosfwd>
#include <string>

#include "LevelPlay.h"

class LevelStats {
public:
    explicit LevelStats(std::string name = "", unsigned number = 0, int mode = 1, int limit = 0)
        : _name(std::move(name)), _number(number), _mode(mode), _limit(limit) {}

    // `play` is the play's index within the level. The figures do not depend
    // on the order in which plays are added, so plays run on several
    // processes give the same report as plays run one after the other.
    void add(const PlayResult& result, int play);

    const std::string& name() const { return _name; }
    // The level's number (0 for a file without one), mode and "Limit".
    unsigned number() const { return _number; }
    int mode() const { return _mode; }
    int limit() const { return _limit; }
    int plays() const { return _plays; }
    int wins() const { return _wins; }
    int outOfMoves() const { return _outOfMoves; }
    int failed() const { return _failed; }
    int stuck() const { return _stuck; }
    double winRate() const { return _plays ? double(_wins) / _plays : 0; }
    // Over the plays that were won; 0 without any.
    double meanMovesLeft() const { return _wins ? double(_movesLeftOfWins) / _wins : 0; }
    // The same as a share of "Limit".
    double movesLeftShare() const { return _limit > 0 ? meanMovesLeft() / _limit : 0; }
    double meanCascades() const { return _plays ? double(_cascades) / _plays : 0; }
    double cascadesPerMove() const { return _moves ? double(_cascades) / _moves : 0; }
    double meanMoves() const { return _plays ? double(_moves) / _plays : 0; }
    double meanScore() const { return _plays ? double(_score) / _plays : 0; }
    double gameSeconds() const { return _gameSeconds; }
    // Every play was given up before its first move: the level cannot be played.
    bool neverStarted() const { return _plays > 0 && _neverStarted == _plays; }
    // The reason the lowest-numbered play was given up, for the report.
    const std::string& firstNote() const { return _firstNote; }

    static void writeHeader(std::ostream& out);
    void writeLine(std::ostream& out) const;
    static void writeCsvHeader(std::ostream& out);
    void writeCsvRow(std::ostream& out) const;

private:
    std::string _name;
    unsigned _number = 0;
    int _mode = 1;
    int _limit = 0;
    int _plays = 0;
    int _wins = 0;
    int _outOfMoves = 0;
    int _failed = 0;
    int _stuck = 0;
    int _neverStarted = 0;
    long _movesLeftOfWins = 0;
    long _cascades = 0;
    long _moves = 0;
    long _score = 0;
    double _gameSeconds = 0;
    int _firstNotePlay = -1;
    std::string _firstNote;
};
