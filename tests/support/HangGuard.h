#pragma once

// How long a test waits for what is sure to come (a window, a word, a verdict, a
// child process's end) before it takes the wait for a hang and fails. Every wait
// for an event is bounded by this and by nothing shorter: a machine so loaded
// that each step takes ten times as long stays far below it, and a wait that
// ends as its event comes costs nothing more for it. It stays well below the
// test's own time-out under CTest (15 minutes), so a hang fails where it hangs.
inline constexpr int kHangGuardMs = 2 * 60 * 1000;
