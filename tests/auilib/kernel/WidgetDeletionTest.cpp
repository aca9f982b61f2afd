#include "FilterCall.h"
#include "HangGuard.h"
#include "TestControl.h"
#include "WidgetDeletion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace AUILib;

namespace {

// Runs a nested event loop from inside Qt's delivery of an event to the
// widget it watches, as a drag or a menu does, and `call` from a timer of
// the caller's own inside that loop.
class LoopInsideADelivery : public QObject
{
public:
    LoopInsideADelivery(QWidget *watched, std::function<void()> call)
        : m_call(std::move(call))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return false;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this, &loop] {
            m_call();
            loop.quit();
        });
        QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
        loop.exec();
        return true;
    }

private:
    std::function<void()> m_call;
};

// Calls `end` from a handler of the focus coming into the widget it
// watches, once: a form that ends its window when a field is entered.
class WhenTheFocusComesIn : public QObject
{
public:
    WhenTheFocusComesIn(QWidget *watched, std::function<void()> end)
        : m_end(std::move(end))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && m_end)
            std::exchange(m_end, nullptr)();
        return false;
    }

private:
    std::function<void()> m_end;
};


// The two ways a deletion is asked for, each case of a row a line of this table.
struct AskCase
{
    const char *name;
    void (*ask)(QObject *);
};
const AskCase kAsks[] = {
    {"deleted later", &WidgetDeletion::Later},
    {"deleted at once", &WidgetDeletion::Now},
};

void deliverTo(QWidget *widget)
{
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// A window whose deletion is asked for while Qt delivers an event to a
// widget inside it, from a loop run there, stays for the whole delivery,
// whatever the loop takes meanwhile (Qt's own deferred deletion of it among
// them), and goes at the loop's next turn once that delivery returned.
// Another window, out of Qt's delivery, goes as asked.
TEST(WidgetDeletion, ADeletionAskedWhileQtIsInsideGoesOnceTheLastDeliveryReturned)
{
    for (const AskCase &c : kAsks) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        auto *box = new QWidget(window);
        auto *field = new QLabel(box);
        QPointer<QWidget> other = new QWidget;
        bool thereInside = false;
        bool inUse = false;
        bool asked = false;
        bool otherGoneInside = false;
        LoopInsideADelivery inside(field, [&] {
            c.ask(window);
            c.ask(other);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            thereInside = !window.isNull();
            inUse = WidgetDeletion::InUse(window);
            asked = WidgetDeletion::Asked(window);
            otherGoneInside = other.isNull();
        });
        deliverTo(field);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(thereInside) << "the window went while Qt was inside one of its widgets";
        EXPECT_TRUE(inUse);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(otherGoneInside) << "a window Qt was not in waited";
        EXPECT_TRUE(window.isNull()) << "the window waited past the delivery";
        delete window.data();
        delete other.data();
    }
}

// A parent inside a window whose deletion is asked for (posted, or put off
// while Qt is inside it) would take the control with it: refused, for the
// window and for a widget inside it alike.
// Qt's own call on a window (a hide() of the caller's) sends it events and
// goes on with it after each: a deletion asked for inside one of them must
// not be carried out as that delivery returns.
TEST(WidgetDeletion, AWindowAskedToGoInsideQtsOwnCallOnItOutlivesTheCall)
{
    for (const AskCase &c : kAsks) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        bool asked = false;
        FilterCall onHide(window, QEvent::Hide, [&] {
            if (!asked) {
                asked = true;
                c.ask(window);
            }
        });
        window->hide();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(window.isNull()) << "the window went inside Qt's hide() of it";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the window stayed past the loop's turn";
        delete window.data();
    }
}

// A window that a handler of the focus coming into it lets go (its modal run
// ended there, say) would go while Qt still moves the focus into it: the
// focus in is one delivery of several in QWidget::setFocus, which goes on
// with the widget and its window once the handler returns. The window stays
// until Qt's call is over, and goes at the loop's next turn.
TEST(WidgetDeletion, AWindowEndedInsideQtsFocusChangeGoesOnceTheCallIsOver)
{
    QPointer<QWidget> window = new QWidget;
    QPointer<QLineEdit> field = new QLineEdit(window);
    auto *other = new QLineEdit(window);
    window->show();
    QApplication::setActiveWindow(window);
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), other);
    bool there = false;
    WhenTheFocusComesIn ends(field, [&] {
        WidgetDeletion::Now(window);
        there = !window.isNull();
    });
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(there);
    EXPECT_FALSE(window.isNull()) << "the window went inside Qt's focus change";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(field.isNull());
    delete window.data();
}

TEST(WidgetDeletion, AControlIsNotPlacedInsideAGoingWindow)
{
    const struct
    {
        const char *name;
        bool intoTheBox;
        bool putOff;
    } cases[] = {
        {"the window, deleted later", false, false},
        {"a box inside it, deleted later", true, false},
        {"a box inside it, its deletion put off", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        auto *box = new QWidget(window);
        auto *label = new QLabel;
        TestControl control(label);
        bool placed = true;
        const auto place = [&] {
            placed = control.Create(c.intoTheBox ? box : window.data());
        };
        if (c.putOff) {
            LoopInsideADelivery inside(box, [&] {
                WidgetDeletion::Now(window);
                place();
            });
            deliverTo(box);
        } else {
            WidgetDeletion::Later(window);
            place();
        }
        EXPECT_FALSE(placed);
        EXPECT_EQ(label->parentWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        delete label;
    }
}
