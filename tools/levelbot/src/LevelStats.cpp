/*
 * Adds up the results of many plays of one level and writes them as an aligned line of text or a
 * CSV row. Adding a result changes nothing but sums, counters and one note; the averages are
 * worked out when a line is written, and come out as 0 where there is nothing to divide by. Each
 * header is a separate string, so a column changed there has to be changed in its row too.
 */
#include "LevelStats.h"

#include <cstdio>
#include <ostream>

#include "DifficultyCurve.h"

void LevelStats::add(const PlayResult& result, int play) {
    ++_plays;
    switch (result.outcome) {
    case PlayWon: ++_wins; break;
    case PlayOutOfMoves: ++_outOfMoves; break;
    case PlayFailed: ++_failed; break;
    default: ++_stuck; break;
    }
    if (result.outcome == PlayStuck && result.movesMade == 0)
        ++_neverStarted;
    if (result.outcome == PlayWon)
        _movesLeftOfWins += result.movesLeft;
    _cascades += result.cascades;
    _moves += result.movesMade;
    _score += result.score;
    _gameSeconds += result.gameSeconds;
    // Keeps the note with the lowest play index whatever order results arrive in: play 7 followed
    // by play 3 leaves the note of play 3. An index of -1 means no note yet.
    if (!result.note.empty() && (_firstNotePlay < 0 || play < _firstNotePlay)) {
        _firstNotePlay = play;
        _firstNote = result.note;
    }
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

void LevelStats::writeCsvHeader(std::ostream& out) {
    out << "level,number,mode,limit,plays,wins,win_rate,moves_left,moves_left_share,cascades,cascades_per_move,"
           "moves,score,lost,failed,stuck,band_low,band_high,block_target\n";
}

namespace {

// A file's name may hold a comma or a quote; such a field is quoted.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    // Quotes inside the text are doubled, so a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

void LevelStats::writeCsvRow(std::ostream& out) const {
    const DifficultyCurve::Band band = DifficultyCurve::band(_number);
    const double block = DifficultyCurve::blockTarget(_number);
    out << csvField(_name) << ",";
    char row[512];
    std::snprintf(row, sizeof row, "%u,%d,%d,%d,%d,%.4f,%.3f,%.4f,%.3f,%.4f,%.2f,%.1f,%d,%d,%d,%.2f,%.2f,",
                  _number, _mode, _limit, _plays, _wins, winRate(), meanMovesLeft(), movesLeftShare(), meanCascades(),
                  cascadesPerMove(), meanMoves(), meanScore(), _outOfMoves, _failed, _stuck, band.low, band.high);
    out << row;
    // Without a block target the last field stays empty; the comma already written keeps the row
    // at 19 columns.
    if (block > 0) {
        std::snprintf(row, sizeof row, "%.4f", block);
        out << row;
    }
    out << "\n";
}
