#pragma once
// Runs many plays on several processes. Play t of a run is a task index
// from 0 to count - 1; process w of n takes the tasks w, w + n, w + 2n ...
// Each play only depends on its own seed, so the results are the same
// whatever the number of processes; they come back to the calling process,
// one by one, in no fixed order.
//
// The workers are forks of the caller: they start from its state (the host,
// the staged level files) and leave without running any destructor, so the
// caller's temporary folders survive them.
#include <cstddef>
#include <functional>
#include <string>

#include "LevelPlay.h"

class PlayPool {
public:
    using Play = std::function<PlayResult(size_t task)>;
    using Done = std::function<void(size_t task, const PlayResult& result)>;

    // Runs tasks 0 .. count - 1 with `play`, on `jobs` processes (1: in this
    // process, without forking), and hands every result to `done` here.
    // False (and why) when a worker could not start or ended before
    // delivering all of its results.
    static bool run(size_t count, int jobs, const Play& play, const Done& done, std::string& error);

    // The machine's processor count (at least 1).
    static int defaultJobs();

    // The wire form of one result from a worker to the caller.
    static std::string encode(size_t task, const PlayResult& result);
    // Takes one whole record from the front of `bytes`; false while it is
    // not all there yet.
    static bool decode(std::string& bytes, size_t& task, PlayResult& result);
};
