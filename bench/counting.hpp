// Instruction counts of what the benches time. The machines these run on are
// shared, so wall times vary with everything else that runs; the count of
// instructions does not. Run a bench under
//
//     valgrind --tool=callgrind --collect-atstart=no <bench> ...
//
// and only the timed parts are counted: each timed part turns counting on at
// its start and off at its end, and each round of a case is written out under
// the case's name (callgrind.out.<pid>.<n>, whose "desc: Trigger" line names
// it; callgrind_annotate or the "summary:" line gives its count). Outside
// valgrind these cost nothing.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TAVREL_BENCH_CALLGRIND 1
#endif

namespace bench {

// Counting on (on = true) or off; asking for the state it is in does nothing.
inline void count_instructions(bool on) {
#ifdef TAVREL_BENCH_CALLGRIND
    static bool counting = false;
    if (on == counting) return;
    counting = on;
    CALLGRIND_TOGGLE_COLLECT;
#else
    (void)on;
#endif
}

// Writes out what has been counted since the last time, under `name`.
inline void dump_count(const char* name) {
#ifdef TAVREL_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
#else
    (void)name;
#endif
}

}  // namespace bench
