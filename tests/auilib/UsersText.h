#pragma once

#include "HangGuard.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// Text the user changes in a field, sent as the window system sends it:
// through the application, so that Qt counts it as an event under way.

// "x" composed by an input method.
inline void composeText(QWidget *field)
{
    QInputMethodEvent composed;
    composed.setCommitString("x");
    QApplication::sendEvent(field, &composed);
}

// "x" dragged in and dropped: Qt hands a drop to the widget that took the drag's entry.
inline void dropText(QWidget *field)
{
    QMimeData data;
    data.setText("x");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}

// The entry of `menu` whose text starts with `entry`, chosen with Return.
inline void chooseWithReturn(QMenu *menu, const QString &entry)
{
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(entry))
            menu->setActiveAction(action);
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
}

// A handler of `control`'s text that deletes `window` hears the change
// `change` makes once, after Qt's line edit `field` is done with it: Qt tells
// of the cursor's move after the text's change, last.
template <class Control>
void expectTheWindowGoesOnceQtIsDone(Control &control, QPointer<QWidget> &window, QLineEdit *field,
                                     const std::function<void()> &change)
{
    int moves = 0;
    QObject::connect(field, &QLineEdit::cursorPositionChanged, [&moves] { ++moves; });
    int heard = 0;
    bool qtDone = false;
    control.OnTextChanged.Subscribe([&](const std::wstring &) {
        ++heard;
        qtDone = moves > 0;
        delete window.data();
    });
    change();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, kHangGuardMs));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(qtDone);
    EXPECT_TRUE(window.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
