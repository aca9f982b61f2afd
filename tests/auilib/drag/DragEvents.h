#pragma once

#include "HangGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPoint>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

// What the drag rows send: the mouse that starts a drag, and the key that
// ends Qt's drag loop; and what a handler inside the drag does to the window.

inline void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void sendEscape(QObject *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Ends Qt's drag loop from inside it: `call` runs from a timer armed just
// before the moves (only the drag's own loop turns before they return), then
// the key that ends the drag is posted behind what `call` posted, `ending`
// running just before it goes. A rescue sends the key should the drag hang.
// The key goes to a widget of its own, whatever a handler deleted.
class DragEnder
{
public:
    DragEnder(std::function<void()> call, std::function<void()> ending)
    {
        m_inside.setSingleShot(true);
        QObject::connect(&m_inside, &QTimer::timeout, &m_keyTarget, [this, call, ending] {
            call();
            QMetaObject::invokeMethod(
                &m_keyTarget,
                [this, ending] {
                    ending();
                    end();
                },
                Qt::QueuedConnection);
        });
        QObject::connect(&m_rescue, &QTimer::timeout, &m_keyTarget, [this] { end(); });
        m_rescue.start(kHangGuardMs);
    }

    // Sends the moves that start the drag from `start` (pressed there by the
    // caller), with `call` armed, then the release. A field starts a drag
    // again at the next move with the button down: none is sent once the
    // drag ended, nor once `window` is gone.
    void moveAndRelease(QWidget *viewport, QPoint start, const QPointer<QWidget> &window)
    {
        m_inside.start(0);
        for (int step = 1; step <= 3 && window && !m_ended; ++step)
            sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 20 * step), Qt::NoButton, Qt::LeftButton);
        m_movesSent = true;
        m_inside.stop();
        if (window)
            sendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    }
    // Whether the moves returned: `call` ran inside the drag only before.
    bool movesSent() const { return m_movesSent; }

private:
    void end()
    {
        m_ended = true;
        sendEscape(&m_keyTarget);
    }

    QWidget m_keyTarget;
    QTimer m_inside;
    QTimer m_rescue;
    bool m_ended = false;
    bool m_movesSent = false;
};

// A tree starts a row drag only from a press held past 200 ms: pressed at
// `at` and held that long, with the event loop running. False if the wait
// was cut short.
inline bool pressAndHold(QWidget *viewport, QPoint at)
{
    sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QElapsedTimer held;
    held.start();
    return QTest::qWaitFor([&] { return held.elapsed() >= 220; }, kHangGuardMs);
}

// What a handler that runs once the drag is over does with the dragged
// control's window.
struct WindowRelease
{
    const char *name;
    bool deleteLater;
    bool deleteAtOnce;
};

inline constexpr WindowRelease kWindowReleases[] = {
    {"it keeps the window", false, false},
    {"it deletes the window later", true, false},
    {"it deletes the window at once", false, true},
};

// Where a multi-line or rich edit's third character is drawn, in its
// viewport: inside the selection when the whole text is selected.
inline QPoint insideTheText(QWidget *field)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        QTextCursor cursor(plain->document());
        cursor.setPosition(2);
        return plain->cursorRect(cursor).center();
    }
    auto *rich = qobject_cast<QTextEdit *>(field);
    QTextCursor cursor(rich->document());
    cursor.setPosition(2);
    return rich->cursorRect(cursor).center();
}
