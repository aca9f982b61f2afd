// A list box's drag runs Qt's own drag loop, which takes posted events while
// the list holds the gate around it. This program runs on the minimal
// platform, whose drag runs that loop (the offscreen one returns at once).

#include "DragEvents.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "ListBox.h"
#include "ListBoxQt.h"
#include "TestControl.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace AUILib;

// A bound subscriber's call posted before a drag waits until the drag is
// over, with what Qt's drag loop takes, and is asked again then.
TEST(ListBoxDragLoop, ABoundCallPostedBeforeADragWaitsForTheDragAndIsAskedAgain)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    const struct
    {
        const char *name;
        // Done inside the drag, before it ends.
        std::function<void(ListBox &)> inside;
        // Whether the handler deletes the list's window.
        bool deletesWindow;
        std::vector<std::string> expected;
    } cases[] = {
        {"it runs once the drag is over", [](ListBox &) {}, false, {"drag ended", "b, held: no"}},
        {"its row goes inside the drag", [](ListBox &list) { list.DeleteItem(1); }, false, {"drag ended"}},
        {"it deletes the list's window", [](ListBox &) {}, true, {"drag ended", "b, held: no"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget receiverWindow;
        TestControl receiver(new QLabel(&receiverWindow));
        // Takes the key that ends the drag: whatever the handler deleted.
        QWidget keyTarget;
        QPointer<QWidget> window = new QWidget;
        window->resize(320, 240);
        ListBox list;
        ASSERT_TRUE(list.Create(window));
        auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
        table->setGeometry(0, 0, 300, 220);
        for (const wchar_t *text : {L"a", L"b", L"c"})
            list.AddItem(text);
        list.EnableRowsDragAndDrop(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));

        std::vector<std::string> heard;
        // Only the row the test selects, "b": the focus may have selected
        // another first, and one takes its place when it goes.
        list.OnItemSelectionChanged.SubscribeBound(&receiver, [&](int row) {
            if (list.GetItem(row, 0) != L"b")
                return;
            heard.push_back(std::string("b, held: ") + (EventGate::Holding() ? "yes" : "no"));
            if (c.deletesWindow)
                delete window.data();
        });
        list.SetSel(1);
        // Posted after the bound call, so delivered after it inside the drag.
        bool sawTheDrag = false;
        bool movesSent = false;
        QMetaObject::invokeMethod(
            &keyTarget,
            [&] {
                sawTheDrag = !movesSent && window && table->findChild<QDrag *>() != nullptr;
                if (window)
                    c.inside(list);
                heard.push_back("drag ended");
                sendEscape(&keyTarget);
            },
            Qt::QueuedConnection);
        // Only a hang reaches this.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] { sendEscape(&keyTarget); });
        rescue.start(kHangGuardMs);

        QWidget *viewport = table->viewport();
        const QPoint start = table->visualItemRect(table->item(1, 0)).center();
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 3 && window; ++step)
            sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 20 * step), Qt::NoButton, Qt::LeftButton);
        movesSent = true;
        if (window)
            sendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(sawTheDrag) << "the posted call ran inside Qt's drag loop";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(window.isNull(), c.deletesWindow);
        delete window.data();
    }
}

// A hold begun inside the drag's loop, by a window shown there as the drag
// ends, ends as the drag returns: a direct subscriber of a selection made
// inside the drag hears it before the move that ran the drag returns, not at
// the next event the list is sent.
TEST(ListBoxDragLoop, AHoldBegunInsideTheDragEndsAsTheDragReturns)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    QWidget window;
    window.resize(320, 240);
    ListBox list;
    ASSERT_TRUE(list.Create(&window));
    auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
    table->setGeometry(0, 0, 300, 220);
    for (const wchar_t *text : {L"a", L"b", L"c"})
        list.AddItem(text);
    list.EnableRowsDragAndDrop(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    FakeDialog shownInside;

    bool sawTheDrag = false;
    DragEnder ender(
        [&] {
            sawTheDrag = !ender.movesSent() && table->findChild<QDrag *>() != nullptr;
            list.SetSel(2);
        },
        [&] { shownInside.dialog()->show(); });
    std::vector<std::string> heard;
    list.OnItemSelectionChanged.Subscribe([&](int row) {
        if (list.GetItem(row, 0) == L"c")
            heard.push_back(ender.movesSent() ? "c, after the moves" : "c, as the drag returns");
    });
    const QPoint start = table->visualItemRect(table->item(1, 0)).center();
    sendMouse(table->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    ender.moveAndRelease(table->viewport(), start, QPointer<QWidget>(&window));
    EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
    EXPECT_EQ(heard, (std::vector<std::string>{"c, as the drag returns"}));
}
