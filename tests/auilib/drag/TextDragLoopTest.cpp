// A multi-line or rich edit, a label and a hyperlink drag their selected
// text from inside a move with the button down, and Qt's drag loop runs
// there. This program runs on the minimal platform, whose drag runs that
// loop (the offscreen one returns at once).

#include "DragEvents.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "HyperLinkElement.h"
#include "Label.h"
#include "MultiLineEdit.h"
#include "RichEdit.h"
#include "TestControl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace AUILib;

namespace {

// A change a call inside the drag makes reaches a bound subscriber once the
// drag is over; one that deletes the field's window later (or at once) leaves
// Qt's drag and the field's move whole.
template <class Field>
void dragTheSelectedText(bool deleteLater, bool deleteAtOnce)
{
    QWidget receiverWindow;
    TestControl receiver(new QLabel(&receiverWindow));
    QPointer<QWidget> window = new QWidget;
    window->resize(320, 240);
    Field field;
    ASSERT_TRUE(field.Create(window));
    QWidget *widget = field.GetPlatformHandle();
    widget->setGeometry(0, 0, 300, 220);
    field.SetText(L"dragged text");
    field.SetSel({0, -1});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));

    std::vector<std::string> heard;
    field.OnTextChanged.SubscribeBound(&receiver, [&] {
        heard.push_back(std::string("changed, held: ") + (EventGate::Holding() ? "yes" : "no"));
        if (deleteLater)
            window->deleteLater();
        if (deleteAtOnce)
            delete window.data();
    });
    bool sawTheDrag = false;
    // The change's bound call is posted: the drag's loop takes it before the key.
    DragEnder ender(
        [&] {
            sawTheDrag = !ender.movesSent() && window && widget->findChild<QDrag *>() != nullptr;
            if (window)
                field.SetText(L"changed inside the drag");
        },
        [&] { heard.push_back("drag ended"); });

    QWidget *viewport = static_cast<QAbstractScrollArea *>(widget)->viewport();
    const QPoint start = insideTheText(widget);
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    ender.moveAndRelease(viewport, start, window);
    EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(heard, (std::vector<std::string>{"drag ended", "changed, held: no"}));
    EXPECT_EQ(window.isNull(), deleteLater || deleteAtOnce);
    delete window.data();
}

// A label's or a hyperlink's selected text dragged: a change another control
// makes inside the drag reaches its bound subscriber once the drag is over.
template <class Shown>
void dragTheLabelsText()
{
    QWidget receiverWindow;
    TestControl receiver(new QLabel(&receiverWindow));
    QWidget window;
    window.resize(320, 240);
    Shown shown;
    ASSERT_TRUE(shown.Create(&window));
    auto *label = qobject_cast<QLabel *>(shown.GetPlatformHandle());
    ASSERT_NE(label, nullptr);
    label->setGeometry(0, 0, 300, 40);
    // A hyperlink draws its text anew, losing the selection, once visited
    // (by the press): visited from the start, it keeps it.
    if constexpr (std::is_same_v<Shown, HyperLinkElement>) {
        shown.SetText(L"dragged text");
        shown.SetVisited(true);
    } else {
        shown.SetText(L"dragged text", false);
    }
    QWidget otherWindow;
    MultiLineEdit other;
    ASSERT_TRUE(other.Create(&otherWindow));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    // A hyperlink makes its text as it paints.
    label->repaint();
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QTextDocument drawn;
    drawn.setHtml(label->text());
    label->setSelection(0, static_cast<int>(drawn.toPlainText().size()));
    ASSERT_EQ(label->selectedText(), QStringLiteral("dragged text"));

    std::vector<std::string> heard;
    other.OnTextChanged.SubscribeBound(&receiver, [&] {
        heard.push_back(std::string("changed, held: ") + (EventGate::Holding() ? "yes" : "no"));
    });
    bool sawTheDrag = false;
    DragEnder ender(
        [&] {
            sawTheDrag = !ender.movesSent() && label->template findChild<QDrag *>() != nullptr;
            other.SetText(L"changed inside the drag");
        },
        [&] { heard.push_back("drag ended"); });
    // Over the text's third character: the label draws it from the left, centred upright.
    const QPoint start(label->contentsRect().left() + label->fontMetrics().horizontalAdvance(QStringLiteral("dr")),
                       label->height() / 2);
    sendMouse(label, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    ender.moveAndRelease(label, start, QPointer<QWidget>(&window));
    EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"drag ended", "changed, held: no"}));
}

} // namespace

TEST(TextDragLoop, ABoundSubscriberOfAChangeMadeInsideTheDragRunsOnceTheDragIsOver)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    for (const WindowRelease &c : kWindowReleases) {
        {
            SCOPED_TRACE(std::string("multi-line edit: ") + c.name);
            dragTheSelectedText<MultiLineEdit>(c.deleteLater, c.deleteAtOnce);
        }
        {
            SCOPED_TRACE(std::string("rich edit: ") + c.name);
            dragTheSelectedText<RichEdit>(c.deleteLater, c.deleteAtOnce);
        }
    }
    {
        SCOPED_TRACE("label");
        dragTheLabelsText<Label>();
    }
    {
        SCOPED_TRACE("hyperlink");
        dragTheLabelsText<HyperLinkElement>();
    }
}
