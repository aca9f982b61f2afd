/*
 * Checks how EventSignal delivers an Emit to its subscribers. Plain handlers run inside Emit in
 * subscription order, and a blocked list runs none of them. A null or throwing handler is skipped
 * or logged and does not stop the others. Handlers may emit again, add or remove entries, or
 * destroy the signal while it fires. Bound handlers are not called by Emit but queued to their
 * receiver, so each test runs posted events before checking them. A queued call runs once, on the
 * application's thread, with the values of the firing, and is dropped if its receiver has gone.
 */
#include "AUILibLogger.h"
#include "EventSignal.h"
#include "HangGuard.h"
#include "LoggedLines.h"
#include "TestControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

using AUILib::EventSignal;

namespace {

// Bound handlers are queued by Emit, not called, so this hands out the posted events at a point
// the test chooses.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(EventSignal, DirectHandlersRunInOrderWithTheArguments)
{
    EventSignal<void(int, std::wstring)> signal;
    std::vector<std::wstring> calls;
    signal.Subscribe([&](int n, std::wstring s) { calls.push_back(L"a" + std::to_wstring(n) + s); });
    // The id Subscribe returns is what Unsubscribe takes: the first removal of it reports true,
    // and a second one false, since the id is no longer on the list.
    const int second = signal.Subscribe([&](int n, std::wstring s) { calls.push_back(L"b" + std::to_wstring(n) + s); });
    signal.Emit(1, L"x");
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"a1x", L"b1x"}));

    EXPECT_TRUE(signal.Unsubscribe(second));
    EXPECT_FALSE(signal.Unsubscribe(second));
    calls.clear();
    signal.Emit(2, L"y");
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"a2y"}));
}

TEST(EventSignal, BlockedListFiresNothing)
{
    EventSignal<void()> signal;
    int calls = 0;
    signal.Subscribe([&] { ++calls; });
    signal.SetBlocked(true);
    signal.Emit();
    EXPECT_EQ(calls, 0);
    signal.SetBlocked(false);
    signal.Emit();
    EXPECT_EQ(calls, 1);
    // A signal nobody subscribed to must simply return from Emit.
    EventSignal<void()> empty;
    empty.Emit();
}

TEST(EventSignal, EmptyOrThrowingHandlersDoNotStopTheOthers)
{
    // Emptied first so that the count below holds only this test's entries.
    AUILibLogger::GetInstance().Clear();
    EventSignal<void(int)> signal;
    std::vector<int> seen;
    signal.Subscribe(nullptr);
    signal.Subscribe([](int) { throw std::runtime_error("handler failed"); });
    signal.Subscribe([&](int n) { seen.push_back(n); });
    signal.Subscribe([](int) { throw 42; });
    signal.Subscribe([&](int n) { seen.push_back(-n); });
    signal.Emit(5);
    EXPECT_EQ(seen, (std::vector<int>{5, -5}));

    // Two entries, one for each throwing handler: the std::runtime_error and the int. The null
    // entry is skipped without a log line.
    EXPECT_EQ(AUILibLogger::GetInstance().GetLogCount(), 2u);
    const std::wstring log = takeTheLog();
    EXPECT_NE(log.find(L"Exception: handler failed\n"), std::wstring::npos) << log;

    // A sole subscriber is walked without the loop, and still guarded.
    EventSignal<void(int)> alone;
    alone.Subscribe([](int) { throw std::runtime_error("alone failed"); });
    EXPECT_NO_THROW(alone.Emit(1));
    // The log was emptied by the read above, so the count of 1 is this single throw alone.
    EXPECT_EQ(AUILibLogger::GetInstance().GetLogCount(), 1u);
    AUILibLogger::GetInstance().Clear();
}

TEST(EventSignal, AHandlerMayEmitAgainAndChangeTheList)
{
    EventSignal<void(int)> signal;
    std::vector<int> seen;
    int added = 0;
    // Emit(0) records 0, re-emits 1, which records 1 and re-emits 2, which records 2 and stops.
    // Only after the nested Emit returns does depth 0 subscribe the extra handler.
    signal.Subscribe([&](int depth) {
        seen.push_back(depth);
        if (depth < 2)
            signal.Emit(depth + 1);
        if (depth == 0)
            added = signal.Subscribe([&](int d) { seen.push_back(100 + d); });
    });
    signal.Emit(0);
    // The handler added during the firing joins the next firing only.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    seen.clear();
    // At 5 the first handler neither recurses nor subscribes, and the handler added earlier now
    // runs, recording 105.
    signal.Emit(5);
    EXPECT_EQ(seen, (std::vector<int>{5, 105}));
    EXPECT_TRUE(signal.Unsubscribe(added));
    EXPECT_EQ(signal.Count(), 1u);
}

// A handler taken off the list during a firing is not called later in it,
// whether it removes itself, a later one, or the whole list.
TEST(EventSignal, AHandlerRemovedDuringAFiringIsNotCalledInIt)
{
    struct Case
    {
        const char *what;
        std::function<void(EventSignal<void()> &, int later)> remove;
        std::vector<int> calls;
    };
    const Case cases[] = {
        {"a later one", [](EventSignal<void()> &s, int later) { s.Unsubscribe(later); }, {1}},
        {"all", [](EventSignal<void()> &s, int) { s.UnsubscribeAll(); }, {1}},
        {"none", [](EventSignal<void()> &, int) {}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EventSignal<void()> signal;
        std::vector<int> calls;
        int later = 0;
        signal.Subscribe([&] {
            calls.push_back(1);
            c.remove(signal, later);
        });
        // later is set before Emit, and the first handler captures it by reference, so it sees the
        // real id when it runs.
        later = signal.Subscribe([&] { calls.push_back(2); });
        signal.Emit();
        EXPECT_EQ(calls, c.calls);
    }

    // A handler that removes itself runs to its end, and not again.
    EventSignal<void()> signal;
    int self = 0;
    int calls = 0;
    // self is captured by reference and filled in by this assignment before the first Emit, so the
    // handler can remove itself by its own id.
    self = signal.Subscribe([&] {
        signal.Unsubscribe(self);
        ++calls;
    });
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(calls, 1);
}

// A handler may destroy the control, and with it the list being fired: the
// firing calls nobody after that.
TEST(EventSignal, AHandlerMayDestroyTheListItRunsFrom)
{
    // Held in a unique_ptr so that a handler can destroy the signal in the middle of its own Emit.
    auto signal = std::make_unique<EventSignal<void(std::wstring)>>();
    std::vector<std::wstring> seen;
    signal->Subscribe([&](std::wstring text) {
        seen.push_back(text);
        // The handler goes on to its end after the signal is gone, but the second subscriber must
        // not be called: "late x" never appears.
        signal.reset();
        seen.push_back(text + L" after");
    });
    signal->Subscribe([&](std::wstring text) { seen.push_back(L"late " + text); });
    signal->Emit(L"x");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"x", L"x after"}));
}

TEST(EventSignal, BoundHandlerRunsLaterWithTheValuesOfTheFiring)
{
    QLabel widget;
    TestControl receiver(&widget);
    EventSignal<void(std::wstring)> signal;
    std::vector<std::wstring> seen;
    // Runs on the receiver's side later, after Emit returns, while the plain handler below runs
    // inside Emit.
    signal.SubscribeBound(&receiver, [&](std::wstring s) { seen.push_back(s); });
    signal.Subscribe([&](std::wstring s) { seen.push_back(L"direct " + s); });

    std::wstring value = L"first";
    signal.Emit(value);
    // Changed after Emit: the queued call still delivers "first", so it keeps the values of the
    // firing itself.
    value = L"changed";
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"direct first"}));
    deliverPosted();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"direct first", L"first"}));
    // Delivered once only.
    deliverPosted();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(EventSignal, BoundHandlerRunsOnceForAnElementOfADialog)
{
    FakeDialog dialog;
    auto element = dialog.add<QLabel>("label");
    EventSignal<void()> signal;
    int calls = 0;
    // An element taken from a dialog as the receiver still gets exactly one call for one Emit.
    signal.SubscribeBound(element.get(), [&] { ++calls; });
    signal.Emit();
    deliverPosted();
    EXPECT_EQ(calls, 1);
}

TEST(EventSignal, BoundHandlerOfAGoneReceiverIsSkipped)
{
    EventSignal<void(int)> signal;
    std::vector<int> seen;

    // Widget deleted before the firing: nothing is queued, later entries still run.
    auto *deadWidget = new QLabel;
    TestControl deadReceiver(deadWidget);
    signal.SubscribeBound(&deadReceiver, [&](int n) { seen.push_back(n); });
    delete deadWidget;

    // Control destroyed between the firing and the delivery.
    QLabel widget;
    auto late = std::make_unique<TestControl>(&widget);
    signal.SubscribeBound(late.get(), [&](int n) { seen.push_back(100 + n); });

    signal.Subscribe([&](int n) { seen.push_back(-n); });
    signal.Emit(1);
    // Destroyed after Emit has queued its call but before delivery, so that call must be dropped.
    // Only the plain handler's -1 remains.
    late.reset();
    deliverPosted();
    EXPECT_EQ(seen, (std::vector<int>{-1}));
}

TEST(EventSignal, BoundHandlerFiredFromAnotherThreadRunsOnTheGuiThread)
{
    QLabel widget;
    TestControl receiver(&widget);
    EventSignal<void(int)> signal;
    QThread *ranOn = nullptr;
    int value = 0;
    signal.SubscribeBound(&receiver, [&](int n) {
        ranOn = QThread::currentThread();
        value = n;
    });
    // Emitted from a std::thread that is not a Qt thread; the bound call must still reach the
    // receiver.
    std::thread worker([&] { signal.Emit(7); });
    worker.join();
    // qWaitFor spins the event loop until the queued call has run, or until the hang guard's time
    // is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value == 7; }, kHangGuardMs));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}
