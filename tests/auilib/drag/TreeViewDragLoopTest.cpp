// A tree's row drag runs Qt's own drag loop, which takes posted events while
// the tree holds the gate around it. This program runs on the minimal
// platform, whose drag runs that loop (the offscreen one returns at once).

#include "AUILibLogger.h"
#include "DialogForms.h"
#include "DragEvents.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "TestControl.h"
#include "TreeView.h"
#include "TreeViewQt.h"
#include "any.h"

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QStandardItem>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace AUILib;

// A selection a call inside the drag makes reaches a bound subscriber once
// the drag is over; one that deletes the tree's window later (or at once)
// leaves Qt's drag and the tree's move whole.
TEST(TreeViewDragLoop, ABoundSubscriberOfASelectionMadeInsideTheDragRunsOnceTheDragIsOver)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    const struct
    {
        const char *name;
        bool deleteLater;
        bool deleteAtOnce;
    } cases[] = {
        {"it keeps the window", false, false},
        {"it deletes the window later", true, false},
        {"it deletes the window at once", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget receiverWindow;
        TestControl receiver(new QLabel(&receiverWindow));
        // Takes the key that ends the drag: whatever the handler deleted.
        QWidget keyTarget;
        QPointer<QWidget> window = new QWidget;
        window->resize(320, 240);
        TreeView tree;
        ASSERT_TRUE(tree.Create(window));
        auto *view = qobject_cast<TreeViewQt *>(tree.GetPlatformHandle());
        view->setGeometry(0, 0, 300, 220);
        QStandardItem *a = tree.AddItem(L"a", any());
        QStandardItem *b = tree.AddItem(L"b", any());
        tree.AddItem(L"c", any());
        ASSERT_TRUE(tree.EnableRowsDragAndDrop(true));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));

        std::vector<std::string> heard;
        tree.OnSelectionChanged.SubscribeBound(&receiver, [&](QStandardItem *item) {
            if (item != b)
                return;
            heard.push_back(std::string("b, held: ") + (EventGate::Holding() ? "yes" : "no"));
            if (c.deleteLater)
                window->deleteLater();
            if (c.deleteAtOnce)
                delete window.data();
        });
        bool sawTheDrag = false;
        bool movesSent = false;
        // Started just before the moves: only the drag's own loop turns before
        // they return.
        QTimer inside;
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, &keyTarget, [&] {
            sawTheDrag = !movesSent && window && view->findChild<QDrag *>() != nullptr;
            if (window)
                tree.SelectItem(b, true);
            // The bound call is posted: the drag's loop takes it before the key.
            QMetaObject::invokeMethod(
                &keyTarget,
                [&] {
                    heard.push_back("drag ended");
                    sendEscape(&keyTarget);
                },
                Qt::QueuedConnection);
        });
        // Only a hang reaches this.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] { sendEscape(&keyTarget); });
        rescue.start(kHangGuardMs);

        QWidget *viewport = view->viewport();
        const QPoint start = view->visualRect(a->index()).center();
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The tree starts a row drag only from a press held past 200 ms.
        QElapsedTimer held;
        held.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.elapsed() >= 220; }, kHangGuardMs));
        inside.start(0);
        for (int step = 1; step <= 3 && window; ++step)
            sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 20 * step), Qt::NoButton, Qt::LeftButton);
        movesSent = true;
        inside.stop();
        if (window)
            sendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(heard, (std::vector<std::string>{"drag ended", "b, held: no"}));
        EXPECT_EQ(window.isNull(), c.deleteLater || c.deleteAtOnce);
        delete window.data();
    }
}

class TreeViewDragQuestion : public DialogFormTest
{
};

// The tree asks its CanMoveFunc while Qt's drag moves over it, inside the
// drag's hold: a question it runs there with DoModal does not start (none of
// its buttons would be heard until the drag was over), and the log says why.
TEST_F(TreeViewDragQuestion, ARunAskedForByCanMoveFuncInsideTheDragDoesNotStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    const QByteArray body =
        "<item><widget class=\"QPushButton\" name=\"button\"><property name=\"text\"><string>OK</string>"
        "</property></widget></item>\n";
    auto question = std::make_shared<CountingDialog>(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    const QPointer<QWidget> questionWindow = question->GetWndPtr();
    QWidget keyTarget;
    QWidget window;
    window.resize(320, 240);
    TreeView tree;
    ASSERT_TRUE(tree.Create(&window));
    auto *view = qobject_cast<TreeViewQt *>(tree.GetPlatformHandle());
    view->setGeometry(0, 0, 300, 220);
    QStandardItem *a = tree.AddItem(L"a", any());
    QStandardItem *b = tree.AddItem(L"b", any());
    tree.AddItem(L"c", any());
    ASSERT_TRUE(tree.EnableRowsDragAndDrop(true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    AUILibLogger::GetInstance().Clear();

    int asked = 0;
    int answer = -1;
    bool shown = false;
    tree.SetDragAndDropCanMove([&](QStandardItem *, std::vector<QStandardItem *> &, bool) {
        if (asked++ == 0)
            answer = question->DoModal();
        return true;
    });
    QWidget *viewport = view->viewport();
    bool sawTheDrag = false;
    bool dragEnded = false;
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, &keyTarget, [&] {
        sawTheDrag = view->findChild<QDrag *>() != nullptr;
        // Qt's drag takes the move and carries it over the row below.
        sendMouse(viewport, QEvent::MouseMove, view->visualRect(b->index()).center(), Qt::NoButton, Qt::LeftButton);
        dragEnded = true;
        sendEscape(&keyTarget);
    });
    // Only a hang reaches this: a run that started, or a drag left open.
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(questionWindow.data())) {
            shown = shown || dialog->isVisible();
            dialog->reject();
        }
        dragEnded = true;
        sendEscape(&keyTarget);
    });
    rescue.start(kHangGuardMs);

    const QPoint start = view->visualRect(a->index()).center();
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The tree starts a row drag only from a press held past 200 ms.
    QElapsedTimer held;
    held.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.elapsed() >= 220; }, kHangGuardMs));
    inside.start(0);
    for (int step = 1; step <= 3 && !dragEnded; ++step)
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 20 * step), Qt::NoButton, Qt::LeftButton);
    inside.stop();
    sendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(sawTheDrag) << "the timer's move ran inside Qt's drag loop";
    EXPECT_GE(asked, 1) << "the drag's move over the tree asked CanMoveFunc";
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(shown);
    std::wostringstream log;
    AUILibLogger::GetInstance().WriteLog(log);
    EXPECT_NE(log.str().find(L"was not started"), std::wstring::npos) << log.str();
    AUILibLogger::GetInstance().Clear();
    tree.SetDragAndDropCanMove(nullptr);
    if (questionWindow)
        delete questionWindow.data();
    settle();
}
