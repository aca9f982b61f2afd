#include "EventGate.h"
#include "ModalRun.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using AUILib::EventGate;
using AUILib::ModalRun;

namespace {

// Counts the timer events and queued calls (a 0 ms single shot's form) the
// application hands out.
class TimerCount : public QObject
{
public:
    TimerCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

void turnTheLoop(int turns)
{
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

// A start asked for while events are held (a loop Qt runs under a hold, as a
// drag's) waits for the hold's end without a timer at every turn of the loop,
// and then runs once, from a turn of its own.
TEST(ModalRun, APutOffStartWaitsForAHoldWithoutKeepingTheLoopBusy)
{
    QObject context;
    int started = 0;
    turnTheLoop(5); // what earlier tests left posted
    TimerCount timers;
    {
        EventGate::Hold hold;
        ModalRun::OnceQtIsDone(&context, [&] { ++started; });
        turnTheLoop(50);
        EXPECT_EQ(started, 0);
        // Posted again at every turn, it counts 50.
        EXPECT_LE(timers.count, 10) << "the start was posted again at every turn";
    }
    EXPECT_EQ(started, 0) << "the start ran from the hold's end, not a turn of its own";
    turnTheLoop(3);
    EXPECT_EQ(started, 1);
}

// A start whose context went while it waited never runs.
TEST(ModalRun, APutOffStartOfAContextGoneMeanwhileNeverRuns)
{
    int started = 0;
    {
        auto context = std::make_unique<QObject>();
        EventGate::Hold hold;
        ModalRun::OnceQtIsDone(context.get(), [&] { ++started; });
        turnTheLoop(2);
        context.reset();
    }
    turnTheLoop(3);
    EXPECT_EQ(started, 0);
}
