#pragma once
// The figures of many plays of one level, and the report line they make.
#include <iosfwd>
#include <string>

#include "LevelPlay.h"

class LevelStats {
public:
    explicit LevelStats(std::string name) : _name(std::move(name)) {}

    void add(const PlayResult& result);

    const std::string& name() const { return _name; }
    int plays() const { return _plays; }
    int wins() const { return _wins; }
    int outOfMoves() const { return _outOfMoves; }
    int failed() const { return _failed; }
    int stuck() const { return _stuck; }
    double winRate() const { return _plays ? double(_wins) / _plays : 0; }
    // Over the plays that were won; 0 without any.
    double meanMovesLeft() const { return _wins ? double(_movesLeftOfWins) / _wins : 0; }
    double meanCascades() const { return _plays ? double(_cascades) / _plays : 0; }
    double cascadesPerMove() const { return _moves ? double(_cascades) / _moves : 0; }
    double meanMoves() const { return _plays ? double(_moves) / _plays : 0; }
    double meanScore() const { return _plays ? double(_score) / _plays : 0; }
    double gameSeconds() const { return _gameSeconds; }
    // The first reason a play was given up, for the report.
    const std::string& firstNote() const { return _firstNote; }

    static void writeHeader(std::ostream& out);
    void writeLine(std::ostream& out) const;

private:
    std::string _name;
    int _plays = 0;
    int _wins = 0;
    int _outOfMoves = 0;
    int _failed = 0;
    int _stuck = 0;
    long _movesLeftOfWins = 0;
    long _cascades = 0;
    long _moves = 0;
    long _score = 0;
    double _gameSeconds = 0;
    std::string _firstNote;
};
