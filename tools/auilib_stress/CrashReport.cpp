/*
 * Turns a sanitizer death, a fatal signal or a fatal Qt message into one report on stderr, and
 * also prints it for a failed check. The report gives where the run is, the last trace lines and
 * the replay command, at most once per process. Fatal signal handlers run on an alternate stack
 * and reset themselves, so re-raising ends the process as the signal would have. A separate signal
 * lets another thread have the main thread print its stack. Non-fatal Qt messages go into the
 * trace, with repeats dropped per step.
 */
#include "CrashReport.h"

#include "Progress.h"
#include "Trace.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <pthread.h>
#include <set>
#include <unistd.h>

#if defined(ORBEL_SANITIZE)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Set by the first report. exchange makes any later or nested call, such as a second fault inside
// the report itself, return without printing.
std::atomic<bool> g_reported{false};
pthread_t g_mainThread;
constexpr int kStackSignal = SIGUSR2;
constexpr int kTailLines = 40;

void writeTail()
{
    std::fprintf(stderr, "auilib_stress: the last calls:\n");
    Trace::instance().writeTail(stderr, kTailLines, 500);
}

#if defined(ORBEL_SANITIZE)
void onSanitizerDeath()
{
    CrashReport::write("a sanitizer report");
}
#endif

void onFatalSignal(int signal)
{
    char why[64];
    std::snprintf(why, sizeof(why), "signal %d (%s)", signal, strsignal(signal));
    CrashReport::write(why);
    // SA_RESETHAND restored the default action before this handler ran, so this raise terminates
    // the process with the same signal.
    std::raise(signal); // the handler was reset: the process ends as the signal ends it
}

// A signal sent with pthread_kill runs on the thread it targets, so this backtrace is the main
// thread's.
void onStackSignal(int)
{
    std::fprintf(stderr, "auilib_stress: the main thread is here:\n");
#if defined(ORBEL_SANITIZE)
    __sanitizer_print_stack_trace();
#else
    void *frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
    std::fflush(stderr);
}

void onQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.left(300).toLocal8Bit();
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "auilib_stress: Qt fatal message: %s\n", text.constData());
        CrashReport::write("a fatal Qt message");
        return; // Qt aborts after this
    }
    // Qt repeats itself (a paint of a broken backing store warns for every call of
    // the painter): each warning once per step, so that the calls stay in the trace.
    static long long step = -2;
    static std::set<QByteArray> seen;
    // Sequence and step are combined into one key. Sequence 3, step 42 gives 3000042.
    const long long now = Progress::instance().sequence() * 1000000 + Progress::instance().step();
    if (now != step) {
        step = now;
        seen.clear();
    }
    // At most 6 distinct messages per step reach the trace. insert's second is false for a repeat,
    // so a repeat is dropped.
    if (seen.size() < 6 && seen.insert(text).second)
        Trace::instance().line(std::string("qt: ") + text.constData());
}

} // namespace

void CrashReport::install()
{
    g_mainThread = pthread_self();
#if defined(ORBEL_SANITIZE)
    __sanitizer_set_death_callback(onSanitizerDeath);
    // AddressSanitizer handles the memory faults itself and calls the death callback.
    const int fatalSignals[] = {SIGABRT};
#else
    const int fatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif
    // A fault may be a stack overflow (a recursion without end): the handler
    // then needs a stack of its own.
    static char alternate[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof(alternate);
    // The alternate stack applies only to the calling thread, which is why install must run on the
    // main thread.
    sigaltstack(&stack, nullptr);
    for (int signal : fatalSignals) {
        struct sigaction action{};
        action.sa_handler = onFatalSignal;
        // SA_ONSTACK puts the handler on the alternate stack. SA_RESETHAND makes a second fault of
        // the same kind end the process at once.
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    std::signal(kStackSignal, onStackSignal);
    // Qt's messages from here on go to onQtMessage, including the fatal ones that trigger the
    // report.
    qInstallMessageHandler(onQtMessage);
}

void CrashReport::write(const char *why)
{
    if (g_reported.exchange(true))
        return;
    // Flushed so that anything already printed to stdout comes out before the report.
    std::fflush(stdout);
    std::fprintf(stderr, "\nauilib_stress: %s in ", why);
    Progress::instance().writeWhere(stderr);
    std::fprintf(stderr, "\n");
    writeTail();
    std::fprintf(stderr, "auilib_stress: ");
    Progress::instance().writeReplay(stderr);
    std::fflush(stderr);
}

void CrashReport::broken(const char *check, const std::string &what)
{
    // The trailing "this was" makes write's "%s in" read as "...: what", then "auilib_stress: this
    // was in" and the place.
    const std::string why = std::string("a broken check (") + check + "): " + what + "\nauilib_stress: this was";
    write(why.c_str());
    std::fprintf(stderr, "auilib_stress: --skip %s leaves this check out\n", check);
    std::fflush(stderr);
    // _exit skips static destructors and atexit handlers, so the process ends with kExitBroken
    // without running any teardown.
    _exit(kExitBroken);
}

bool CrashReport::leaksFound()
{
#if defined(ORBEL_SANITIZE)
    // The recoverable check reports and lets the process go on. It is nonzero when it found lost
    // memory.
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::fprintf(stderr, "auilib_stress: memory lost by ");
        Progress::instance().writeWhere(stderr);
        std::fprintf(stderr, "\nauilib_stress: ");
        Progress::instance().writeReplay(stderr);
        std::fflush(stderr);
        return true;
    }
#endif
    return false;
}

void CrashReport::requestMainThreadStack()
{
    // Sent to the thread recorded by install, so install must have run first.
    pthread_kill(g_mainThread, kStackSignal);
}
