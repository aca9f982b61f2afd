// A tree's row drag runs Qt's own drag loop, which takes posted events while
// the tree holds the gate around it. This program runs on the minimal
// platform, whose drag runs that loop (the offscreen one returns at once).

#include "AUILibLogger.h"
#include "DialogForms.h"
#include "DragEvents.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "LoggedLines.h"
#include "TestControl.h"
#include "TreeView.h"
#include "TreeViewQt.h"
#include "any.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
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
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// Three rows that may be dragged, a b c, in a tree filling `window`.
struct DraggableTree
{
    TreeViewQt *view = nullptr;
    QStandardItem *a = nullptr;
    QStandardItem *b = nullptr;
};

DraggableTree makeDraggableTree(QWidget *window, TreeView &tree)
{
    window->resize(320, 240);
    DraggableTree made;
    if (!tree.Create(window))
        return made;
    made.view = qobject_cast<TreeViewQt *>(tree.GetPlatformHandle());
    made.view->setGeometry(0, 0, 300, 220);
    made.a = tree.AddItem(L"a", any());
    made.b = tree.AddItem(L"b", any());
    tree.AddItem(L"c", any());
    if (!tree.EnableRowsDragAndDrop(true))
        made.view = nullptr;
    return made;
}

} // namespace

// A selection a call inside the drag makes reaches a bound subscriber once
// the drag is over; one that deletes the tree's window later (or at once)
// leaves Qt's drag and the tree's move whole.
TEST(TreeViewDragLoop, ABoundSubscriberOfASelectionMadeInsideTheDragRunsOnceTheDragIsOver)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    for (const WindowRelease &c : kWindowReleases) {
        SCOPED_TRACE(c.name);
        QWidget receiverWindow;
        TestControl receiver(new QLabel(&receiverWindow));
        QPointer<QWidget> window = new QWidget;
        TreeView tree;
        const DraggableTree rows = makeDraggableTree(window, tree);
        ASSERT_NE(rows.view, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));

        std::vector<std::string> heard;
        tree.OnSelectionChanged.SubscribeBound(&receiver, [&](QStandardItem *item) {
            if (item != rows.b)
                return;
            heard.push_back(std::string("b, held: ") + (EventGate::Holding() ? "yes" : "no"));
            if (c.deleteLater)
                window->deleteLater();
            if (c.deleteAtOnce)
                delete window.data();
        });
        bool sawTheDrag = false;
        // The selection's bound call is posted: the drag's loop takes it before the key.
        DragEnder ender(
            [&] {
                sawTheDrag = !ender.movesSent() && window && rows.view->findChild<QDrag *>() != nullptr;
                if (window)
                    tree.SelectItem(rows.b, true);
            },
            [&] { heard.push_back("drag ended"); });

        QWidget *viewport = rows.view->viewport();
        const QPoint start = rows.view->visualRect(rows.a->index()).center();
        ASSERT_TRUE(pressAndHold(viewport, start));
        ender.moveAndRelease(viewport, start, window);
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
    QWidget window;
    TreeView tree;
    const DraggableTree rows = makeDraggableTree(&window, tree);
    ASSERT_NE(rows.view, nullptr);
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
    QWidget *viewport = rows.view->viewport();
    bool sawTheDrag = false;
    // Qt's drag takes the move and carries it over the row below.
    DragEnder ender(
        [&] {
            sawTheDrag = rows.view->findChild<QDrag *>() != nullptr;
            sendMouse(viewport, QEvent::MouseMove, rows.view->visualRect(rows.b->index()).center(), Qt::NoButton,
                      Qt::LeftButton);
        },
        [] {});
    // Only a run that started reaches this.
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(questionWindow.data())) {
            shown = shown || dialog->isVisible();
            dialog->reject();
        }
    });
    rescue.start(kHangGuardMs);

    const QPoint start = rows.view->visualRect(rows.a->index()).center();
    ASSERT_TRUE(pressAndHold(viewport, start));
    ender.moveAndRelease(viewport, start, QPointer<QWidget>(&window));
    EXPECT_TRUE(sawTheDrag) << "the timer's move ran inside Qt's drag loop";
    EXPECT_GE(asked, 1) << "the drag's move over the tree asked CanMoveFunc";
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(shown);
    const std::wstring log = takeTheLog();
    EXPECT_NE(log.find(L"was not started"), std::wstring::npos) << log;
    tree.SetDragAndDropCanMove(nullptr);
    if (questionWindow)
        delete questionWindow.data();
    settle();
}
