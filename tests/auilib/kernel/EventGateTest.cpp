#include "BaseGUIObject.h"
#include "BaseImplQt.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "InsideAnEvent.h"
#include "ItemRef.h"
#include "WorkCost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using AUILib::BaseImplQt;
using AUILib::EventGate;
using AUILib::RowRef;

namespace {

// A control over any widget with two events, fired from the test as a
// control's implementation fires them.
class Probe : public AUILib::BaseGUIObject
{
public:
    class impl : public BaseImplQt
    {
    public:
        impl(Probe *owner, QWidget *widget)
            : BaseImplQt(owner)
        {
            WrapWidget(widget);
        }
    };

    explicit Probe(QWidget *widget)
        : m_impl(AUILib::MakeImpl<impl>(this, widget))
    {
    }
    bool Create(QWidget *parent) override { return m_impl->SetParent(parent); }
    std::shared_ptr<AUILib::BaseImpl> GetBaseImpl() const override { return m_impl; }
    impl &Impl() const { return *m_impl; }

    AUILib::EventSignal<void(int)> OnRow;
    AUILib::EventSignal<void(std::string)> OnNote;

private:
    std::shared_ptr<impl> m_impl;
};

// Rows named by their first place, after a prefix: "0", "1", ... or "r0", "r1", ...
QStandardItemModel *rows(QObject *parent, int count, const QString &prefix = QString())
{
    auto *model = new QStandardItemModel(parent);
    for (int row = 0; row < count; ++row)
        model->appendRow(new QStandardItem(prefix + QString::number(row)));
    return model;
}

} // namespace

TEST(EventGate, HoldsEventsUntilTheChangeIsWholeAndDeliversThemInOrder)
{
    QWidget widget;
    Probe probe(&widget);
    std::vector<std::string> seen;
    probe.OnNote.Subscribe([&](const std::string &note) { seen.push_back(note); });

    EXPECT_TRUE(probe.Impl().Fire(&Probe::OnNote, std::string("at once")));
    EXPECT_EQ(seen, std::vector<std::string>{"at once"});
    {
        EventGate::Hold outer;
        probe.Impl().Fire(&Probe::OnNote, std::string("a"));
        {
            EventGate::Hold inner;
            probe.Impl().Fire(&Probe::OnNote, std::string("b"));
        }
        EXPECT_EQ(seen.size(), 1u) << "an inner hold that ends inside another delivers nothing";
        EXPECT_EQ(EventGate::Waiting(), 2);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"at once", "a", "b"}));
    EXPECT_EQ(EventGate::Waiting(), 0);
}

// An event names its row by identity: at delivery it carries the row's
// number then, and a row removed meanwhile is reported to nobody.
TEST(EventGate, AHeldRowIsReportedUnderItsCurrentNumberOrNotAtAll)
{
    QWidget widget;
    Probe probe(&widget);
    QStandardItemModel *model = rows(&widget, 5);
    std::vector<int> seen;
    probe.OnRow.Subscribe([&](int row) { seen.push_back(row); });
    {
        EventGate::Hold hold;
        probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(3, 0)));
        probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(1, 0)));
        probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(4, 0)));
        model->removeRow(1);
        model->insertRow(0, new QStandardItem("new"));
        model->insertRow(0, new QStandardItem("newer"));
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));
}

// A model's own change holds from its about-to signal to its done signal:
// what a slot of the about-to signal raises waits for the rows to be gone.
TEST(EventGate, AWatchedModelHoldsEventsDuringItsChanges)
{
    QWidget widget;
    Probe probe(&widget);
    QStandardItemModel *model = rows(&widget, 4);
    EventGate::Watch(model, &widget);
    std::vector<int> seen;
    int rowsWhenDelivered = -1;
    probe.OnRow.Subscribe([&](int row) {
        seen.push_back(row);
        rowsWhenDelivered = model->rowCount();
        // What a handler may do: change the rows again.
        model->removeRow(0);
    });
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &widget, [&](const QModelIndex &, int first) {
        if (first == 2)
            probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(3, 0)));
    });
    model->removeRow(2);
    EXPECT_EQ(seen, std::vector<int>{2}) << "row 3 became row 2 once row 2 was gone";
    EXPECT_EQ(rowsWhenDelivered, 3);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_FALSE(EventGate::Holding());
}

// Events raised while a delivery runs come out before the call that raised
// them returns, after older ones still waiting: a caller sees the events of
// its own call, and the last event of each kind is the latest change.
TEST(EventGate, ACallFromAHandlerDeliversItsOwnEventsBeforeItReturns)
{
    QWidget widget;
    Probe probe(&widget);
    std::vector<std::string> seen;
    probe.OnNote.Subscribe([&](const std::string &note) {
        seen.push_back(note);
        if (note == "first") {
            {
                EventGate::Hold nested;
                probe.Impl().Fire(&Probe::OnNote, std::string("nested"));
            }
            seen.push_back("nested call returned");
        } else if (note == "second") {
            // "nested" waits: this one comes after it.
            probe.Impl().Fire(&Probe::OnNote, std::string("raised without a hold"));
            seen.push_back("unheld call returned");
        }
    });
    {
        EventGate::Hold hold;
        probe.Impl().Fire(&Probe::OnNote, std::string("first"));
        probe.Impl().Fire(&Probe::OnNote, std::string("second"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "nested", "raised without a hold",
                                              "unheld call returned", "nested call returned"}));
    EXPECT_EQ(EventGate::Waiting(), 0);
}

// Several subscribers of one event: a handler before a subscriber's turn may
// move the row, remove it or release the control. Each is told the row where
// it is when its turn comes, or nothing once it or the control is gone;
// delivered at once or after a hold alike.
TEST(EventGate, EachSubscriberIsToldTheRowWhereItIsWhenItsTurnComes)
{
    const struct
    {
        const char *name;
        std::function<void(QStandardItemModel &, std::unique_ptr<Probe> &)> act;
        std::vector<int> told;
    } cases[] = {
        {"a row inserted above", [](QStandardItemModel &model, auto &) { model.insertRow(0, new QStandardItem); },
         {3}},
        {"the row removed", [](QStandardItemModel &model, auto &) { model.removeRow(2); }, {}},
        {"the control released", [](QStandardItemModel &, std::unique_ptr<Probe> &probe) { probe.reset(); }, {}},
    };
    for (const bool held : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", held" : ", at once"));
            QWidget widget;
            auto probe = std::make_unique<Probe>(&widget);
            QStandardItemModel *model = rows(&widget, 4);
            std::vector<int> second;
            std::vector<int> third;
            probe->OnRow.Subscribe([&, acted = false](int) mutable {
                if (!std::exchange(acted, true))
                    c.act(*model, probe);
            });
            probe->OnRow.Subscribe([&](int row) { second.push_back(row); });
            probe->OnRow.Subscribe([&](int row) { third.push_back(row); });
            {
                std::unique_ptr<EventGate::Hold> hold(held ? new EventGate::Hold : nullptr);
                probe->Impl().Fire(&Probe::OnRow, RowRef(model->index(2, 0)));
            }
            EXPECT_EQ(second, c.told);
            EXPECT_EQ(third, c.told);
        }
    }
}

// What a handler raises goes out before its call returns, to every
// subscriber, whichever subscriber of whichever delivery makes the call, as
// when the call is made directly; the event it was handed then goes on to
// the subscribers after it. A last subscriber that raises nothing leaves
// nothing waiting.
TEST(EventGate, WhatAHandlerRaisesGoesOutBeforeItsCallReturns)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "raised under a hold" : "raised at once");
        QWidget widget;
        Probe probe(&widget);
        std::vector<std::string> seen;
        for (const std::string subscriber : {"1 ", "2 ", "3 "}) {
            probe.OnNote.Subscribe([&, subscriber](const std::string &note) {
                seen.push_back(subscriber + note);
                if (note != "outer" || subscriber == "3 ")
                    return;
                std::unique_ptr<EventGate::Hold> hold(held ? new EventGate::Hold : nullptr);
                probe.Impl().Fire(&Probe::OnNote, "from " + subscriber);
                hold.reset();
                seen.push_back(subscriber + "returned");
            });
        }
        probe.Impl().Fire(&Probe::OnNote, std::string("outer"));
        EXPECT_EQ(seen, (std::vector<std::string>{"1 outer", "1 from 1 ", "2 from 1 ", "3 from 1 ", "1 returned",
                                                  "2 outer", "1 from 2 ", "2 from 2 ", "3 from 2 ", "2 returned",
                                                  "3 outer"}));
        EXPECT_EQ(EventGate::Waiting(), 0);
    }
}

// A report of state (a value, a current row) that a handler replaced with a
// newer one is not handed to the subscribers after it, who heard the newer
// one first: each one's last report is the state. A report of one item's
// state gives way only to a newer report of the same item, told apart by
// identity whatever rows the two have by then, and news is never dropped.
// Bound subscribers hear every report, in the order raised.
TEST(EventGate, ASubscriberIsNotHandedAReportOlderThanOneItHeard)
{
    enum class Kind { News, State, ItemState };
    const struct
    {
        const char *name;
        Kind kind;
        // The row reported first; the first subscriber, hearing it, reports
        // row `raised`, around it inserting a row at the top and removing it
        // again when `moves` says so.
        int reported;
        int raised;
        bool moves;
        std::vector<std::string> second;
    } cases[] = {
        {"news", Kind::News, 1, 2, false, {"r2", "r1"}},
        {"a state", Kind::State, 1, 2, false, {"r2"}},
        {"an item's state, the same item", Kind::ItemState, 1, 1, false, {"r1"}},
        {"an item's state, another item", Kind::ItemState, 1, 2, false, {"r2", "r1"}},
        // r2 is told at row 3, r3's row before and after.
        {"an item's state, another item in the row the first one left and takes again", Kind::ItemState, 3, 3,
         true, {"r2", "r3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        Probe probe(&widget);
        QStandardItemModel *model = rows(&widget, 5);
        for (int row = 0; row < 5; ++row)
            model->item(row)->setText("r" + QString::number(row));
        const auto fire = [&](int row) {
            const auto item = RowRef(model->index(row, 0));
            switch (c.kind) {
            case Kind::News:
                return probe.Impl().Fire(&Probe::OnRow, item);
            case Kind::State:
                return probe.Impl().FireState(&Probe::OnRow, item);
            case Kind::ItemState:
                return probe.Impl().FireItemState(&Probe::OnRow, item);
            }
            return false;
        };
        // Each row's text, read when it is told.
        const auto text = [&](int row) { return model->item(row)->text().toStdString(); };
        std::vector<std::string> first;
        std::vector<std::string> second;
        std::vector<std::string> third;
        std::vector<std::string> bound;
        probe.OnRow.Subscribe([&](int row) {
            first.push_back(text(row));
            if (first.size() != 1)
                return;
            if (c.moves)
                model->insertRow(0, new QStandardItem("top"));
            fire(c.raised);
            if (c.moves)
                model->removeRow(0);
        });
        probe.OnRow.SubscribeBound(&probe, [&](int row) { bound.push_back(text(row)); });
        probe.OnRow.Subscribe([&](int row) { second.push_back(text(row)); });
        probe.OnRow.Subscribe([&](int row) { third.push_back(text(row)); });
        const std::string reported = text(c.reported);
        const std::string raised = c.moves ? text(c.raised - 1) : text(c.raised);
        fire(c.reported);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(first, (std::vector<std::string>{reported, raised}));
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(third, c.second);
        EXPECT_EQ(bound, (std::vector<std::string>{reported, raised}));
        // Once the delivery is over, what the subscribers heard binds nothing.
        second.clear();
        fire(0);
        EXPECT_EQ(second, std::vector<std::string>{text(0)});
    }
}

// What each later subscriber heard is kept by the row's identity while a
// handler changes the rows' order against each other (a noted row deleted,
// a sort), not only while it shifts them all alike: a row's newer report
// still replaces the older one on its way, and another row's replaces
// nothing. The first subscriber, told of the row reported first, reports
// `others` and then the same row again (unless `again` says no), and then
// changes the rows.
TEST(EventGate, ARowsNewerReportReplacesItsOlderOneWhileRowsChangeTheirOrder)
{
    const auto removeRow1 = [](QStandardItemModel &model) { model.removeRow(1); };
    const auto sortBackwards = [](QStandardItemModel &model) { model.sort(0, Qt::DescendingOrder); };
    const struct
    {
        const char *name;
        int reported;
        std::vector<int> others;
        bool again;
        std::function<void(QStandardItemModel &)> change;
        std::vector<std::string> later;
    } cases[] = {
        {"a noted row deleted", 0, {1, 2}, true, removeRow1, {"r1", "r2", "r0"}},
        {"a noted row deleted, another row's report on its way", 0, {1, 2}, false, removeRow1,
         {"r1", "r2", "r0"}},
        {"the rows sorted the other way", 4, {0, 1, 2, 3, 5}, true, sortBackwards,
         {"r0", "r1", "r2", "r3", "r5", "r4"}},
        {"the rows sorted the other way, another row's report on its way", 4, {0, 1, 2, 3, 5}, false,
         sortBackwards, {"r0", "r1", "r2", "r3", "r5", "r4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        Probe probe(&widget);
        QStandardItemModel *model = rows(&widget, 6, QStringLiteral("r"));
        const auto fire = [&](int row) { probe.Impl().FireItemState(&Probe::OnRow, RowRef(model->index(row, 0))); };
        const auto text = [&](int row) { return model->item(row)->text().toStdString(); };
        std::vector<std::string> second;
        std::vector<std::string> third;
        probe.OnRow.Subscribe([&, acted = false](int) mutable {
            if (std::exchange(acted, true))
                return;
            for (const int row : c.others)
                fire(row);
            if (c.again)
                fire(c.reported);
            c.change(*model);
        });
        probe.OnRow.Subscribe([&](int row) { second.push_back(text(row)); });
        probe.OnRow.Subscribe([&](int row) { third.push_back(text(row)); });
        fire(c.reported);
        EXPECT_EQ(second, c.later);
        EXPECT_EQ(third, c.later);
    }
}

// Deliveries of row reports nested one inside another, each raised by the
// first subscriber of the one before (r3, then r2, then r1), the innermost
// removing r2's row: each delivery that ends leaves nothing of itself behind
// in the gate, and a newer report of r1, raised afterwards inside r3's
// delivery, reaches every subscriber, as does the rest of r3's.
TEST(EventGate, NestedDeliveriesOfRowsLeaveNothingBehindWhenOneOfTheRowsGoes)
{
    QWidget widget;
    Probe probe(&widget);
    QStandardItemModel *model = rows(&widget, 6, QStringLiteral("r"));
    const auto fire = [&](int row) { probe.Impl().FireItemState(&Probe::OnRow, RowRef(model->index(row, 0))); };
    const auto text = [&](int row) { return model->item(row)->text().toStdString(); };
    std::vector<std::string> first;
    std::vector<std::string> second;
    probe.OnRow.Subscribe([&](int row) {
        first.push_back(text(row));
        switch (first.size()) {
        case 1:
            fire(2);
            fire(1);
            break;
        case 2:
            fire(1);
            break;
        case 3:
            model->removeRow(2);
            break;
        }
    });
    probe.OnRow.Subscribe([&](int row) { second.push_back(text(row)); });
    fire(3);
    EXPECT_EQ(first, (std::vector<std::string>{"r3", "r2", "r1", "r1"}));
    EXPECT_EQ(second, (std::vector<std::string>{"r1", "r1", "r3"}));
    EXPECT_FALSE(EventGate::Delivering());
}

// A change opened by one event and closed by another (OnNote opens, OnRow
// closes): an event of the change on its way to several subscribers reaches
// all of them before a handler's newer one of the same change goes out. A
// first handler that closes the change, or opens and closes one of its own,
// leaves every later subscriber with each close after the opening it closes.
TEST(EventGate, EveryOpeningASubscriberHearsIsClosedAfterIt)
{
    const struct
    {
        const char *name;
        // Raised first; the first subscriber's handler then does `nested`.
        bool opening;
        std::function<void(Probe &)> nested;
        std::vector<std::string> later;
    } cases[] = {
        {"the opening closed by the first handler", true,
         [](Probe &probe) { probe.Impl().FireClosing(&Probe::OnRow, 0); }, {"open", "close"}},
        {"a close, the first handler opening and closing a change of its own", false,
         [](Probe &probe) {
             probe.Impl().FireOpening(&Probe::OnRow, &Probe::OnNote, std::string("open"));
             probe.Impl().FireClosing(&Probe::OnRow, 0);
         },
         {"close", "open", "close"}},
        {"an opening, the first handler opening and closing a change of its own", true,
         [](Probe &probe) {
             probe.Impl().FireOpening(&Probe::OnRow, &Probe::OnNote, std::string("open"));
             probe.Impl().FireClosing(&Probe::OnRow, 0);
         },
         {"open", "open", "close"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        Probe probe(&widget);
        std::vector<std::string> later;
        bool acted = false;
        const auto first = [&] {
            if (!std::exchange(acted, true))
                c.nested(probe);
        };
        probe.OnNote.Subscribe([&](const std::string &) { first(); });
        probe.OnRow.Subscribe([&](int) { first(); });
        probe.OnNote.Subscribe([&](const std::string &) { later.push_back("open"); });
        probe.OnRow.Subscribe([&](int) { later.push_back("close"); });
        if (c.opening)
            probe.Impl().FireOpening(&Probe::OnRow, &Probe::OnNote, std::string("open"));
        else
            probe.Impl().FireClosing(&Probe::OnRow, 0);
        EXPECT_EQ(later, c.later);
    }
}

// An opening and its close wait behind a close on its way to two
// subscribers. The opening goes out first, and first lets the older close
// reach the second subscriber, whose handler ends a hold of its own: the
// close behind the opening must not go out there, ahead of the opening.
TEST(EventGate, ACloseThatWaitedGoesOutAfterTheOpeningAheadOfIt)
{
    QWidget widget;
    Probe probe(&widget);
    std::vector<std::string> first;
    std::vector<std::string> second;
    bool raised = false;
    bool held = false;
    probe.OnNote.Subscribe([&](const std::string &) { first.push_back("open"); });
    probe.OnRow.Subscribe([&](int row) {
        first.push_back("close " + std::to_string(row));
        if (std::exchange(raised, true))
            return;
        EventGate::Hold hold;
        probe.Impl().FireOpening(&Probe::OnRow, &Probe::OnNote, std::string("open"));
        probe.Impl().FireClosing(&Probe::OnRow, 1);
    });
    probe.OnNote.Subscribe([&](const std::string &) { second.push_back("open"); });
    probe.OnRow.Subscribe([&](int row) {
        second.push_back("close " + std::to_string(row));
        if (!std::exchange(held, true))
            EventGate::Hold hold;
    });
    probe.Impl().FireClosing(&Probe::OnRow, 0);
    const std::vector<std::string> expected{"close 0", "open", "close 1"};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

// A handler with subscribers after it runs a modal loop: what is raised in
// the run reaches every subscriber there, so that a handler can end the run,
// and the event that started it goes on to the others once it is over.
TEST(EventGate, AModalRunFromAHandlerDeliversWhatItRaises)
{
    QWidget widget;
    Probe probe(&widget);
    std::vector<std::string> seen;
    QEventLoop *running = nullptr;
    bool endedByAHandler = false;
    probe.OnNote.Subscribe([&](const std::string &note) {
        seen.push_back("1 " + note);
        if (note != "outer")
            return;
        QEventLoop run;
        running = &run;
        QTimer::singleShot(0, &run, [&] { probe.Impl().Fire(&Probe::OnNote, std::string("in the run")); });
        // Only a hang reaches this.
        QTimer::singleShot(kHangGuardMs, &run, [&] { run.quit(); });
        run.exec();
        running = nullptr;
    });
    probe.OnNote.Subscribe([&](const std::string &note) {
        seen.push_back("2 " + note);
        if (note == "in the run" && running) {
            endedByAHandler = true;
            running->quit();
        }
    });
    probe.Impl().Fire(&Probe::OnNote, std::string("outer"));
    EXPECT_TRUE(endedByAHandler);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 outer", "1 in the run", "2 in the run", "2 outer"}));
}

// Every held event's handler raises one of its own under a hold: all come out
// in the order raised, and the deliveries do not go one level deeper per event.
TEST(EventGate, HandlersThatEachHoldAgainDoNotDeepenTheDeliveries)
{
    QWidget widget;
    Probe probe(&widget);
    constexpr int count = 2000;
    std::vector<int> raised;
    std::vector<int> seen;
    int depth = 0;
    int deepest = 0;
    probe.OnRow.Subscribe([&](int row) {
        seen.push_back(row);
        deepest = std::max(deepest, ++depth);
        if (row < count) {
            EventGate::Hold own;
            raised.push_back(count + row);
            probe.Impl().Fire(&Probe::OnRow, count + row);
        }
        --depth;
    });
    {
        EventGate::Hold hold;
        for (int row = 0; row < count; ++row) {
            raised.push_back(row);
            probe.Impl().Fire(&Probe::OnRow, row);
        }
    }
    EXPECT_EQ(seen, raised);
    EXPECT_LT(deepest, 100);
    EXPECT_EQ(EventGate::Waiting(), 0);
}

namespace {

// Times deliveries in stretches of `length`, in the thread's processor time
// per event; the median stretch is what a run costs, so that a stretch the
// machine interrupts counts for little.
class Stretches
{
public:
    explicit Stretches(int length)
        : m_length(length)
    {
    }
    // A run begins: its first stretch starts now.
    void Begin()
    {
        m_delivered = 0;
        m_began = ThreadCpuNanoseconds();
    }
    void Delivered()
    {
        if (++m_delivered % m_length != 0)
            return;
        const qint64 now = ThreadCpuNanoseconds();
        m_times.push_back(static_cast<double>(now - m_began) / m_length);
        m_began = now;
    }
    // The median stretch's cost per event since the last Median.
    double Median()
    {
        std::nth_element(m_times.begin(), m_times.begin() + m_times.size() / 2, m_times.end());
        const double median = m_times[m_times.size() / 2];
        m_times.clear();
        return median;
    }

private:
    int m_length;
    int m_delivered = 0;
    qint64 m_began = 0;
    std::vector<double> m_times;
};

} // namespace

// Taking the next event out of the queue costs the same however many wait:
// per event, 40,000 held cost about what 5,000 do, the median stretch of
// each compared.
TEST(EventGate, DeliveringHeldEventsCostsTheSamePerEventAtAnyCount)
{
    QWidget widget;
    Probe probe(&widget);
    Stretches stretches(500);
    probe.OnRow.Subscribe([&](int) { stretches.Delivered(); });
    // Enough runs for twenty stretches or more of each count.
    const auto nanosecondsPerEvent = [&](int count, int runs) {
        for (int run = 0; run < runs; ++run) {
            auto hold = std::make_unique<EventGate::Hold>();
            for (int row = 0; row < count; ++row)
                probe.Impl().Fire(&Probe::OnRow, row);
            stretches.Begin();
            hold.reset();
        }
        return stretches.Median();
    };
    const double few = nanosecondsPerEvent(5000, 2);
    const double many = nanosecondsPerEvent(40000, 1);
    EXPECT_EQ(EventGate::Waiting(), 0);
    EXPECT_LT(many, 2.5 * few) << "per event: " << few << " ns of 5,000 held, " << many << " ns of 40,000";
}

// Telling several subscribers asks again by identity before each, which
// costs nothing in the number of rows: per event, the rows of a model of
// 16,000 cost about what those of a model of 1,000 do, the median stretch of
// each compared.
TEST(EventGate, TellingSeveralSubscribersCostsTheSamePerEventAtAnyCount)
{
    QWidget widget;
    Probe probe(&widget);
    Stretches stretches(250);
    probe.OnRow.Subscribe([](int) {});
    probe.OnRow.Subscribe([&](int) { stretches.Delivered(); });
    // Each row of the model reported `rounds` times over.
    const auto nanosecondsPerEvent = [&](int count, int rounds) {
        QStandardItemModel *model = rows(&widget, count);
        for (int round = 0; round < rounds; ++round) {
            stretches.Begin();
            for (int row = 0; row < count; ++row)
                probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(row, 0)));
        }
        delete model;
        return stretches.Median();
    };
    // The least of three runs each, taking turns: one run's median still
    // carried the sanitizers' allocator now and then.
    double few = 1e18;
    double many = 1e18;
    for (int run = 0; run < 3; ++run) {
        few = std::min(few, nanosecondsPerEvent(1000, 16));
        many = std::min(many, nanosecondsPerEvent(16000, 1));
    }
    // Processor time, not the wall's: a busy machine stalls a long run more
    // often. A search of the rows at each subscriber costs many times over
    // among sixteen times the rows; the margin is for a larger model's worse
    // use of the caches.
    EXPECT_LT(many, 4 * few) << "per event: " << few << " ns among 1,000 rows, " << many << " ns among 16,000";
}

// An event nobody has subscribed to when it is raised is not kept: a fill
// that raises one for every row costs nothing while nobody listens.
TEST(EventGate, AnEventWithoutSubscribersIsNotKept)
{
    QWidget widget;
    Probe probe(&widget);
    QStandardItemModel *model = rows(&widget, 2);
    std::vector<int> seen;
    {
        EventGate::Hold hold;
        EXPECT_TRUE(probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(1, 0))));
        EXPECT_EQ(EventGate::Waiting(), 0);
        probe.OnRow.Subscribe([&](int row) { seen.push_back(row); });
        probe.Impl().Fire(&Probe::OnRow, RowRef(model->index(0, 0)));
        EXPECT_EQ(EventGate::Waiting(), 1);
    }
    EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(EventGate, AControlReleasedWhileItsEventWaitsHearsNothing)
{
    QWidget widget;
    auto probe = std::make_unique<Probe>(&widget);
    int calls = 0;
    probe->OnNote.Subscribe([&](const std::string &) { ++calls; });
    {
        EventGate::Hold hold;
        probe->Impl().Fire(&Probe::OnNote, std::string("waits"));
        probe.reset();
    }
    EXPECT_EQ(calls, 0);
}

// A caller's own Emit is a plain multicast, not a control's raising: its
// subscribers hear it at once, ahead of what is held or waits, with the
// values as given.
TEST(EventGate, ACallersOwnEmitGoesOutAheadOfWhatIsHeld)
{
    QWidget widget;
    Probe probe(&widget);
    std::vector<std::string> seen;
    probe.OnNote.Subscribe([&](const std::string &note) { seen.push_back(note); });
    {
        EventGate::Hold hold;
        probe.Impl().Fire(&Probe::OnNote, std::string("raised"));
        probe.OnNote.Emit("emitted");
        EXPECT_EQ(seen, std::vector<std::string>{"emitted"});
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"emitted", "raised"}));
}

// What a control puts off until the change is whole runs in its place among
// the events, and only while the control is there.
TEST(EventGate, AControlsPutOffCallRunsInOrderWhileTheControlIsThere)
{
    QWidget widget;
    auto probe = std::make_unique<Probe>(&widget);
    std::vector<std::string> seen;
    probe->OnNote.Subscribe([&](const std::string &note) { seen.push_back(note); });

    EXPECT_TRUE(probe->Impl().WhenWhole([&] { seen.push_back("at once"); }));
    EXPECT_EQ(seen, std::vector<std::string>{"at once"});
    seen.clear();
    {
        EventGate::Hold hold;
        probe->Impl().Fire(&Probe::OnNote, std::string("event"));
        EXPECT_TRUE(probe->Impl().WhenWhole([&] { seen.push_back("put off"); }));
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"event", "put off"}));

    seen.clear();
    {
        EventGate::Hold hold;
        probe->Impl().WhenWhole([&] { seen.push_back("after the release"); });
        probe.reset();
    }
    EXPECT_TRUE(seen.empty());
}

// Deleting a window with a focused control in it moves the focus while Qt
// takes the window apart; the control's events reach nobody then.
TEST(EventGate, AControlInAWindowBeingDestroyedRaisesNothing)
{
    class FocusProbe : public QLineEdit
    {
    public:
        Probe *probe = nullptr;
        bool *lostWhileGoing = nullptr;

    protected:
        void focusOutEvent(QFocusEvent *event) override
        {
            *lostWhileGoing = probe->Impl().WindowBeingDestroyed();
            probe->Impl().Fire(&Probe::OnNote, std::string("focus lost"));
            QLineEdit::focusOutEvent(event);
        }
    };
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    auto *edit = new FocusProbe;
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit);
    Probe probe(edit);
    bool lostWhileGoing = false;
    edit->probe = &probe;
    edit->lostWhileGoing = &lostWhileGoing;
    int calls = 0;
    probe.OnNote.Subscribe([&](const std::string &) { ++calls; });
    window->show();
    window->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, kHangGuardMs));
    EXPECT_FALSE(probe.Impl().WindowBeingDestroyed());

    delete window;
    EXPECT_TRUE(lostWhileGoing) << "the focus left the edit while its window went";
    EXPECT_EQ(calls, 0);
}

namespace {

// Sends `inner` to `target` from inside the delivery of its own event, as Qt
// sends a child's geometry event from inside a layout pass.
class PassStarter : public QWidget
{
public:
    QObject *target = nullptr;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QWidget::event(event);
        QEvent inner(QEvent::Resize);
        QCoreApplication::sendEvent(target, &inner);
        seenInside = EventGate::Waiting();
        return true;
    }

public:
    int seenInside = -1;
};

// An object's own timer, as Qt's objects keep them (QBasicTimer), not a QTimer.
class OwnTimer : public QObject
{
public:
    explicit OwnTimer(std::function<void()> call)
        : m_call(std::move(call))
        , m_id(startTimer(0))
    {
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        killTimer(m_id);
        m_call();
    }

private:
    std::function<void()> m_call;
    int m_id;
};

// What the event bridge does with an event: tells the gate, then fires.
class Arrival : public QObject
{
public:
    std::function<void()> fire;

protected:
    bool event(QEvent *event) override
    {
        EventGate::Arrives(event->type() == QEvent::Resize);
        fire();
        return true;
    }
};

// A probe that notes what it hears, and a pass of Qt's stand-in that sends a
// geometry event from inside its own; the event's arrival fires a note.
struct PassScene
{
    PassScene()
    {
        probe.OnNote.Subscribe([this](const std::string &note) { seen.push_back(note); });
        arrival.fire = [this] { probe.Impl().Fire(&Probe::OnNote, std::string("resized")); };
        pass.target = &arrival;
    }

    QWidget widget;
    Probe probe{&widget};
    std::vector<std::string> seen;
    Arrival arrival;
    PassStarter pass;
};

} // namespace

// A geometry event Qt sends from inside another event holds every event until
// control is back in the event loop; one sent from outside any event is
// delivered at once. Code outside every event, or an event delivered outside
// any other, finds the pass over and gets what waited first.
TEST(EventGate, AnEventOfAPassInsideAnotherWaitsForTheEventLoop)
{
    PassScene scene;
    Probe &probe = scene.probe;
    std::vector<std::string> &seen = scene.seen;
    Arrival &arrival = scene.arrival;
    PassStarter &pass = scene.pass;
    QEvent start(QEvent::User);

    QEvent direct(QEvent::Resize);
    QCoreApplication::sendEvent(&arrival, &direct);
    EXPECT_EQ(seen, std::vector<std::string>{"resized"}) << "a direct call's event is delivered at once";

    // Qt's handling of a widget's event goes on after the pass it ran.
    seen.clear();
    int waitingAfterThePass = -1;
    InsideAnEvent widgetsEvent([&] {
        QCoreApplication::sendEvent(&pass, &start);
        probe.Impl().Fire(&Probe::OnNote, std::string("later in the same event"));
        waitingAfterThePass = EventGate::Waiting();
    });
    QTimer::singleShot(0, [&] { widgetsEvent.run(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, kHangGuardMs));
    EXPECT_EQ(pass.seenInside, 1);
    EXPECT_EQ(waitingAfterThePass, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"resized", "later in the same event"}));
    EXPECT_FALSE(EventGate::Holding());

    // So does the timer event of an object of Qt's own (a text layout's
    // step): only a timer's timeout runs a caller's slot.
    seen.clear();
    waitingAfterThePass = -1;
    OwnTimer qtsObject([&] {
        QCoreApplication::sendEvent(&pass, &start);
        probe.Impl().Fire(&Probe::OnNote, std::string("later in the same event"));
        waitingAfterThePass = EventGate::Waiting();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, kHangGuardMs));
    EXPECT_EQ(waitingAfterThePass, 2);


    // A caller's slot (a timer's) that made Qt run the pass is back in its
    // own code once the call returns: the pass is over there.
    seen.clear();
    waitingAfterThePass = -1;
    QTimer::singleShot(0, [&] {
        QCoreApplication::sendEvent(&pass, &start);
        probe.Impl().Fire(&Probe::OnNote, std::string("the slot's next call"));
        waitingAfterThePass = EventGate::Waiting();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitingAfterThePass >= 0; }, kHangGuardMs));
    EXPECT_EQ(waitingAfterThePass, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"resized", "the slot's next call"}));

    for (const bool outerEvent : {false, true}) {
        SCOPED_TRACE(outerEvent ? "an event outside any other" : "code outside every event");
        seen.clear();
        QCoreApplication::sendEvent(&pass, &start);
        EXPECT_EQ(EventGate::Waiting(), 1);
        if (outerEvent) {
            QEvent outer(QEvent::Move);
            QCoreApplication::sendEvent(&arrival, &outer);
        } else {
            probe.Impl().Fire(&Probe::OnNote, std::string("resized"));
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"resized", "resized"}));
        EXPECT_EQ(EventGate::Waiting(), 0);
    }
}

// A pass a caller's slot sent is over once that slot asks the gate again, and
// only there: not at the next event's arrival (the slot's own call to Qt may
// be sending it), and not once the slot has returned, in the next event Qt
// delivers at its level (a window's paint, say), which is Qt's own. The hold
// ended there, and its handlers ran inside Qt's paint.
TEST(EventGate, APassACallersSlotSentHoldsThroughQtsNextDeliveryAtTheSlotsLevel)
{
    PassScene scene;
    std::vector<std::string> seenInQtsDelivery{"not run"};
    std::vector<std::string> seenAtTheSlotsNextArrival{"not run"};
    bool heldInQtsDelivery = false;
    InsideAnEvent qtsNext([&] {
        heldInQtsDelivery = EventGate::Holding();
        seenInQtsDelivery = scene.seen;
    });
    QTimer::singleShot(0, [&] {
        QEvent start(QEvent::User);
        QCoreApplication::sendEvent(&scene.pass, &start);
        QEvent move(QEvent::Move);
        QCoreApplication::sendEvent(&scene.arrival, &move);
        seenAtTheSlotsNextArrival = scene.seen;
    });
    QCoreApplication::postEvent(&qtsNext, new QEvent(QEvent::User));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.seen.size() == 2; }, kHangGuardMs));
    EXPECT_EQ(seenAtTheSlotsNextArrival, std::vector<std::string>{});
    EXPECT_TRUE(heldInQtsDelivery);
    EXPECT_EQ(seenInQtsDelivery, std::vector<std::string>{});
    EXPECT_FALSE(EventGate::Holding());
}

// A note knows its row by the address of the row's persistent index block, so
// it keeps an index of the row for as long as it lives: a block freed under it
// is among the first the allocator hands out again, to the next rows indexed,
// whose reports would then read as outdated by a newer one of a gone row.
// Eight rows go, more than the allocator's cache of blocks of a size holds,
// so that one of theirs comes back whatever that cache held before.
TEST(EventGate, ANoteOfARemovedRowOutdatesNoOtherRow)
{
    QWidget widget;
    Probe probe(&widget);
    QStandardItemModel *model = rows(&widget, 64);
    static const int topic = 0;
    const auto aboutRow = [&](int row) {
        EventGate::About about;
        about.row = QPersistentModelIndex(model->index(row, 0));
        return about;
    };
    std::vector<int> outdated;
    // Notes live while a delivery to several subscribers runs.
    probe.OnRow.Subscribe([&](int) {
        ASSERT_TRUE(EventGate::Delivering());
        std::vector<EventGate::About> removed;
        for (int row = 0; row < 8; ++row) {
            removed.push_back(aboutRow(row));
            EventGate::Told(&topic, removed.back(), 1000);
        }
        model->removeRows(0, 8);
        removed.clear();
        // Each kept, so that each takes a block of its own.
        std::vector<EventGate::About> others;
        for (int row = 0; row < 32; ++row) {
            others.push_back(aboutRow(row));
            if (EventGate::Outdated(&topic, others.back(), 1))
                outdated.push_back(row);
        }
    });
    probe.OnRow.Subscribe([](int) {});
    probe.Impl().Fire(&Probe::OnRow, 0);
    EXPECT_EQ(outdated, std::vector<int>{});
}

// A handler that waited ran a pass of Qt's inside an event (its hold lasts
// until the pass is whole): once the handler is back outside every event the
// pass is over, and what waited behind it goes on before the call that ended
// the hold returns. It stayed until the event loop, so a call's own event
// (a tree's opening of an edit) went out after the call had answered.
TEST(EventGate, APassAHandlerRanHoldsNothingOnceItIsOver)
{
    std::vector<std::string> seen;
    InsideAnEvent pass([] { EventGate::HoldWhileQtDelivers(); });
    {
        EventGate::Hold hold;
        EventGate::Deliver([&] {
            seen.push_back("older");
            pass.run();
        });
        EventGate::Deliver([&] { seen.push_back("the call's own"); });
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"older", "the call's own"}));
    EXPECT_FALSE(EventGate::Holding());

    // Still inside an event, the pass may not be over: what follows waits.
    seen.clear();
    InsideAnEvent outer([&] {
        EventGate::Hold hold;
        EventGate::Deliver([&] {
            seen.push_back("older");
            InsideAnEvent inner([] { EventGate::HoldWhileQtDelivers(); });
            inner.run();
        });
        EventGate::Deliver([&] { seen.push_back("the call's own"); });
    });
    outer.run();
    EXPECT_EQ(seen, std::vector<std::string>{"older"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, kHangGuardMs));
}
