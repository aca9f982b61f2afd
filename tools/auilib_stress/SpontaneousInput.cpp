#include "SpontaneousInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// Qt's own door for spontaneous events, which QCoreApplication names as its
// friend and leaves to its platform code: the run is that code here.
bool qt_sendSpontaneousEvent(QObject *receiver, QEvent *event);

bool qt_sendSpontaneousEvent(QObject *receiver, QEvent *event)
{
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

void SpontaneousInput::mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button,
                             Qt::KeyboardModifiers held, const QPoint &pos)
{
    const Qt::MouseButtons down = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, down, held & Qt::KeyboardModifierMask);
    // Time goes on between events as QTest counts it, a click's release
    // leaving a double click's interval behind it.
    event.setTimestamp(static_cast<ulong>(++QTest::lastMouseTimestamp));
    if (type == QEvent::MouseButtonRelease)
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    qt_sendSpontaneousEvent(widget, &event);
}

void SpontaneousInput::key(QWidget *widget, bool press, int code, Qt::KeyboardModifiers held, const QString &text)
{
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, code, held, text);
    if (press && qt_sendShortcutOverrideEvent(widget, event.timestamp(), code, held, text))
        return;
    qt_sendSpontaneousEvent(widget, &event);
}

void SpontaneousInput::character(QWidget *widget, bool press, char ascii)
{
    key(widget, press, QTest::asciiToKey(ascii), Qt::NoModifier, QString(QChar::fromLatin1(ascii)));
}
