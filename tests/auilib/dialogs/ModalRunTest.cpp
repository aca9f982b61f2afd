#include "EventGate.h"
#include "ModalRun.h"
#include "WidgetDeletion.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "HangGuard.h"
#include "RunRescue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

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

// Calls `told` as Qt hides the window it watches.
class TellsOfTheHide : public QObject
{
public:
    TellsOfTheHide(QWidget *watched, std::function<void()> told)
        : m_told(std::move(told))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_told();
        return false;
    }

private:
    std::function<void()> m_told;
};

// Runs `act` from the event loop once `window` is shown (by its run).
void onceShown(QDialog *window, std::function<void()> act)
{
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, [timer, window, act] {
        if (!window->isVisible())
            return;
        timer->stop();
        act();
    });
    timer->start(5);
}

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

// What a modal run holds back is what Qt may still be handling below it: a
// widget that was there when it began. A caller's plain objects (a file with
// its descriptor among them) deleted later inside the run go inside it; a
// widget made inside an inner run's outer one and deleted later in the inner
// run goes once the inner run is over, with the outer still running; a widget
// from before either waits for the outer one.
TEST(ModalRun, ARunHoldsBackOnlyTheDeletionsOfWidgetsThatWereThereBeforeIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDialog outer;
    QDialog inner;
    QPointer<QWidget> before = new QWidget;
    QPointer<QWidget> madeInTheOuterRun;
    QPointer<QObject> plain;
    QPointer<QFile> file;
    bool plainGoneInTheRun = false;
    bool fileGoneInTheRun = false;
    bool madeGoneInTheOuterRun = false;
    bool beforeGoneInTheOuterRun = true;
    onceShown(&outer, [&] {
        plain = new QObject;
        file = new QFile(dir.filePath(QStringLiteral("held")));
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
        plain->deleteLater();
        file->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plainGoneInTheRun = plain.isNull();
        fileGoneInTheRun = file.isNull();
        madeInTheOuterRun = new QWidget;
        onceShown(&inner, [&] {
            madeInTheOuterRun->deleteLater();
            before->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            inner.reject();
        });
        ModalRun::Exec(&inner);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        madeGoneInTheOuterRun = madeInTheOuterRun.isNull();
        beforeGoneInTheOuterRun = before.isNull();
        outer.reject();
    });
    RunRescue rescue;
    ModalRun::Exec(&outer);
    EXPECT_FALSE(rescue.rescued);
    EXPECT_TRUE(plainGoneInTheRun) << "a plain object waited for the run";
    EXPECT_TRUE(fileGoneInTheRun);
    EXPECT_TRUE(madeGoneInTheOuterRun) << "what the inner run held waited for the outer one";
    EXPECT_FALSE(beforeGoneInTheOuterRun) << "a widget from before the runs went inside them";
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, kHangGuardMs));
}

// A window of Qt's own (a QWindow, as a widget's native window is) that was
// there when the run began is held back as a widget is.
TEST(ModalRun, ARunHoldsBackTheDeletionOfAWindowThatWasThereBeforeIt)
{
    QDialog run;
    QPointer<QWindow> before = new QWindow;
    bool goneInTheRun = true;
    onceShown(&run, [&] {
        AUILib::WidgetDeletion::Later(before);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        goneInTheRun = before.isNull();
        run.reject();
    });
    ModalRun::Exec(&run);
    EXPECT_FALSE(goneInTheRun) << "a window from before the run went inside it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, kHangGuardMs));
}

// A held deletion of a widget that owns the run's window hides the window,
// which ends the run. What the hide sends waits until Qt's hide is over: a
// handler of it may move the window elsewhere, which frees what Qt's hide
// goes on with.
TEST(ModalRun, AWindowHiddenForAHeldDeletionHoldsHandlersUntilQtsHideIsOver)
{
    QPointer<QWidget> host = new QWidget;
    auto *run = new QDialog(host);
    bool hidden = false;
    bool heldInTheHide = false;
    TellsOfTheHide tells(run, [&] {
        hidden = true;
        heldInTheHide = EventGate::Holding();
    });
    onceShown(run, [&] {
        AUILib::WidgetDeletion::Later(host);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    RunRescue rescue;
    ModalRun::Exec(run);
    EXPECT_FALSE(rescue.rescued);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(heldInTheHide) << "a handler could run inside Qt's hide of the run's window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isNull(); }, kHangGuardMs));
}
