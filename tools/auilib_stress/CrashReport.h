#pragma once

#include <string>

// What the run prints when it ends in a fault: a sanitizer report (AddressSanitizer,
// UndefinedBehaviorSanitizer, a leak), a crash, an abort, a fatal Qt message or a
// check of what the run was told that failed (Oracle). The
// report names the seed, the sequence and the step, the command that replays the
// sequence, and the last lines of the trace; the process then ends as it would
// have (the sanitizer's exit code, the signal).
class CrashReport
{
public:
    // Installs the sanitizer's death callback, the signal handlers and the Qt
    // message handler (warnings go to the trace). Call once, on the main thread.
    static void install();

    // The report, headed by `why`; printed once per process.
    static void write(const char *why);

    // A check of what the run was told found `what`: the report, headed by the
    // check's name, and the process ends with kExitBroken.
    [[noreturn]] static void broken(const char *check, const std::string &what);

    // Under LeakSanitizer: looks for memory lost since the last look, prints the
    // leak report and the report's replay line, and answers true when some was.
    // Elsewhere false.
    static bool leaksFound();

    // From another thread: has the main thread print its own stack (the watchdog's
    // view of where a step is stuck).
    static void requestMainThreadStack();

    // Process exit codes of the run's own verdicts.
    static constexpr int kExitStuck = 3;
    static constexpr int kExitLeak = 4;
    static constexpr int kExitBroken = 5;
};
