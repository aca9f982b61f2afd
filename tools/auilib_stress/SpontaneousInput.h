#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>

class QWidget;

// Input handed to a widget as the window system hands it: spontaneous, and
// through the application's notify path, where Qt's event callbacks see it
// (QCoreApplication::notifyInternal2). QTest hands its presses and keys to
// QApplication::notify directly, past those callbacks: the toolkit then
// cannot tell that Qt is delivering a press to a widget, and a window closed
// from inside it (a handler of the focus the press moves, say) goes while Qt
// still works in the widget, which no user's press could bring about.
class SpontaneousInput
{
public:
    // A press, release or double click of `button` at `pos` in `widget`.
    static void mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers held,
                      const QPoint &pos);
    // A key pressed or released, after its shortcut override, as QTest
    // sends it.
    static void key(QWidget *widget, bool press, int code, Qt::KeyboardModifiers held, const QString &text);
    // A printable ASCII character's key, as QTest::keyPress(widget, char).
    static void character(QWidget *widget, bool press, char ascii);
};
