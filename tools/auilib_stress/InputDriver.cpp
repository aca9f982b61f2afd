#include "InputDriver.h"

#include "DragLoop.h"
#include "Label.h"
#include "ListBox.h"
#include "ListBoxQt.h"
#include "Progress.h"
#include "SpontaneousInput.h"
#include "StressRandom.h"
#include "Trace.h"
#include "TreeView.h"
#include "TreeViewQt.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStandardItem>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <iterator>
#include <utility>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <climits>

using namespace AUILib;

namespace {

std::string where(const QPoint &point)
{
    return "(" + std::to_string(point.x()) + ", " + std::to_string(point.y()) + ")";
}

// Where the mouse goes: the viewport of a scroll area (item views, text edits).
QWidget *mouseTarget(QWidget *widget)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

// A point in `target`, on a cell of an item view now and then. Widgets may sit
// at hostile coordinates: the spans are worked out in 64 bits.
QPoint pointIn(QWidget *widget, QWidget *target, StressRandom &random)
{
    const long long width = qMax(1, target->width());
    const long long height = qMax(1, target->height());
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        QAbstractItemModel *model = view->model();
        if (model && model->rowCount() > 0 && random.percent(75)) {
            const int row = random.below(model->rowCount() + 1);
            const int column = random.below(qMax(1, model->columnCount()));
            const QRect cell = view->visualRect(model->index(row, column));
            const long long left = cell.left();
            const long long cellWidth = static_cast<long long>(cell.right()) - left + 1;
            const long long cellHeight = static_cast<long long>(cell.bottom()) - cell.top() + 1;
            if (cellWidth > 0 && cellHeight > 0 && left > -100000 && left < 100000 && cell.top() > -100000 &&
                cell.top() < 100000) {
                // The check box or expand mark at the left edge, or somewhere in the cell.
                const long long x = random.percent(30) ? left + random.between(-20, 12)
                                                       : left + random.between(0, qMin(cellWidth, 100000LL) - 1);
                return QPoint(static_cast<int>(x),
                              static_cast<int>(cell.top() + random.between(0, qMin(cellHeight, 100000LL) - 1)));
            }
        }
    }
    if (random.percent(8))
        return QPoint(static_cast<int>(random.between(-50, qMin(width, 100000LL) + 50)),
                      static_cast<int>(random.between(-50, qMin(height, 100000LL) + 50)));
    return QPoint(static_cast<int>(random.between(0, qMin(width, 100000LL) - 1)),
                  static_cast<int>(random.between(0, qMin(height, 100000LL) - 1)));
}

Qt::KeyboardModifiers modifiers(StressRandom &random)
{
    const int roll = random.below(100);
    if (roll < 60)
        return Qt::NoModifier;
    if (roll < 75)
        return Qt::ShiftModifier;
    if (roll < 90)
        return Qt::ControlModifier;
    if (roll < 96)
        return Qt::ShiftModifier | Qt::ControlModifier;
    return Qt::AltModifier;
}

Qt::MouseButton button(StressRandom &random)
{
    const int roll = random.below(100);
    return roll < 75 ? Qt::LeftButton : roll < 92 ? Qt::RightButton : Qt::MiddleButton;
}

void sendMove(QWidget *target, const QPoint &point, Qt::MouseButtons buttons, Qt::KeyboardModifiers held)
{
    QMouseEvent move(QEvent::MouseMove, point, target->mapToGlobal(point), Qt::NoButton, buttons, held);
    QApplication::sendEvent(target, &move);
}

// Each press and release is its own event, and a handler of the press may have
// deleted the widget before the release: the release then goes nowhere, as the
// window system would send it nowhere.
void click(QWidget *target, Qt::MouseButton pressed, Qt::KeyboardModifiers held, const QPoint &point, bool twice)
{
    QPointer<QWidget> guard = target;
    SpontaneousInput::mouse(target, QEvent::MouseButtonPress, pressed, held, point);
    if (guard)
        SpontaneousInput::mouse(target, QEvent::MouseButtonRelease, pressed, held, point);
    if (!twice)
        return;
    if (guard)
        SpontaneousInput::mouse(target, QEvent::MouseButtonPress, pressed, held, point);
    if (guard)
        SpontaneousInput::mouse(target, QEvent::MouseButtonDblClick, pressed, held, point);
    if (guard)
        SpontaneousInput::mouse(target, QEvent::MouseButtonRelease, pressed, held, point);
}

// One key event at a time, each to a widget still there: QTest's own press
// and release send the modifiers' events to the widget it was given around
// the key's, whatever a handler of the key did with that widget.
void tap(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers held)
{
    static const std::pair<Qt::KeyboardModifier, Qt::Key> modifiers[] = {
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::MetaModifier, Qt::Key_Meta},
    };
    QPointer<QWidget> guard = widget;
    const auto send = [&guard](bool press, int code, Qt::KeyboardModifiers state, const QString &text) {
        if (guard)
            SpontaneousInput::key(guard.data(), press, code, state, text);
    };
    Qt::KeyboardModifiers down;
    for (const auto &modifier : modifiers) {
        if (held & modifier.first) {
            send(true, modifier.second, down, QString());
            down |= modifier.first;
        }
    }
    const char ascii = QTest::keyToAscii(key);
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    send(true, key, held, text);
    send(false, key, held, text);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
        if (held & it->first) {
            send(false, it->second, down, QString());
            down &= ~it->first;
        }
    }
}

void key(QWidget *widget, StressRandom &random)
{
    static const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Home,
                                   Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return,
                                   Qt::Key_Enter,  Qt::Key_Escape,   Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab,
                                   Qt::Key_Backtab, Qt::Key_F2,      Qt::Key_F4,     Qt::Key_A,      Qt::Key_V,
                                   Qt::Key_C,      Qt::Key_X,        Qt::Key_Z,      Qt::Key_Insert, Qt::Key_Plus,
                                   Qt::Key_Minus,  Qt::Key_Asterisk, Qt::Key_1,      Qt::Key_Period, Qt::Key_Comma};
    const Qt::Key chosen = keys[random.below(static_cast<int>(sizeof(keys) / sizeof(keys[0])))];
    const Qt::KeyboardModifiers held = modifiers(random);
    Trace::instance().line("  key " + QKeySequence(static_cast<int>(chosen) | static_cast<int>(held)).toString().toStdString());
    tap(widget, chosen, held);
}

void type(QWidget *widget, StressRandom &random)
{
    static const char *const texts[] = {"123", "-4.5", "abc", "1p6", "9999999999999999999", "0,5", "x", " ",
                                        "e+308", "A B C", "\xC3\xA4\xE2\x82\xAC", "-", "."};
    const QString text = QString::fromUtf8(texts[random.below(13)]);
    Trace::instance().line("  type \"" + text.toStdString() + "\"");
    QPointer<QWidget> guard = widget;
    for (const QChar character : text) {
        if (!guard)
            return;
        if (character.unicode() < 0x80) {
            const char ascii = static_cast<char>(character.unicode());
            SpontaneousInput::character(widget, true, ascii);
            if (guard)
                SpontaneousInput::character(widget, false, ascii);
            continue;
        }
        // QTest knows only ASCII: other characters come as an input method would send them.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        if (guard)
            QApplication::sendEvent(widget, &release);
    }
}

void wheel(QWidget *target, StressRandom &random)
{
    static const int deltas[] = {120, -120, 240, -360, 2400, -2400, 32767, -32768, 40000, 1};
    const QPoint point = pointIn(target, target, random);
    const int delta = deltas[random.below(10)];
    const bool horizontal = random.percent(20);
    const Qt::KeyboardModifiers held = modifiers(random);
    Trace::instance().line("  wheel " + std::to_string(delta) + (horizontal ? " horizontal at " : " at ") + where(point));
    QWheelEvent event(point, target->mapToGlobal(point), QPoint(), horizontal ? QPoint(delta, 0) : QPoint(0, delta),
                      Qt::NoButton, held, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void fileDrop(QWidget *target, StressRandom &random)
{
    QMimeData data;
    const int form = random.below(3);
    if (form == 0)
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/no/such/file.pdf")), QUrl(QStringLiteral("file:///tmp/a%20b"))});
    else if (form == 1)
        data.setUrls({});
    else
        data.setText(QStringLiteral("dropped text"));
    // The platform drops only on what is shown: a plain text edit hidden with
    // its window has no layout for the text dropped, and Qt reads a line of
    // it that is not there.
    if (!target->isVisible()) {
        Trace::instance().line("  file drop: not shown");
        return;
    }
    const QPoint point = pointIn(target, target, random);
    Trace::instance().line("  file drop, form " + std::to_string(form) + ", at " + where(point));
    QPointer<QWidget> guard = target;
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    if (guard)
        QApplication::sendEvent(target, &move);
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    if (guard)
        QApplication::sendEvent(target, &drop);
}

void rowDrop(World &world, World::Control &target, QWidget *widget, StressRandom &random)
{
    if (auto *table = qobject_cast<ListBoxQt *>(widget)) {
        static const int odd[] = {-1, INT_MAX, INT_MIN, -2};
        const int rows = table->rowCount();
        const int row = random.percent(80) ? static_cast<int>(random.between(0, rows)) : odd[random.below(4)];
        Trace::instance().line("  row drop: the selected rows to row " + std::to_string(row));
        table->MoveSelectedRows(row);
        return;
    }
    auto *tree = qobject_cast<TreeViewQt *>(widget);
    BaseGUIObject *control = world.live(target);
    if (!tree || !control || control->GetControlKind() != ControlKindTreeView) {
        Trace::instance().line("  row drop: nothing to drop on");
        return;
    }
    auto *owner = static_cast<TreeView *>(control);
    const std::list<QStandardItem *> selected = owner->SelectedItems();
    std::vector<QStandardItem *> items(selected.begin(), selected.end());
    const QPoint point = pointIn(widget, tree->viewport(), random);
    QStandardItem *on = owner->HitTest(Point{point.x(), point.y()}, nullptr);
    const bool asChild = random.percent(50);
    Trace::instance().line("  row drop: " + std::to_string(items.size()) + " selected items on the item at " +
                           where(point) + (asChild ? " as a child" : " as a sibling"));
    tree->MoveItems(items, on, asChild);
}

// One input on its way: the control, its widget, where the mouse goes (a scroll
// area's viewport) and the trace line's head.
struct Gesture
{
    World &world;
    World::Control &target;
    QWidget *widget;
    QWidget *mouse;
    StressRandom &random;
    std::string head;
};

// Now and then a click on a list box goes to a section of its header. The
// choice has numbers of its own: the step's draw as they did before.
bool clickHeader(Gesture &g, Qt::MouseButton pressed, Qt::KeyboardModifiers held, bool twice)
{
    auto *table = qobject_cast<QTableView *>(g.widget);
    QHeaderView *header = table ? table->horizontalHeader() : nullptr;
    if (!header || !header->isVisible() || header->count() <= 0)
        return false;
    const Progress &progress = Progress::instance();
    StressRandom aside(progress.seed(), static_cast<std::uint64_t>(progress.sequence()),
                       static_cast<std::uint64_t>(progress.step() + 1), 0x300000u);
    if (!aside.percent(50))
        return false;
    const int section = aside.below(header->count());
    const QPoint point(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);
    Trace::instance().line(g.head + (twice ? "double click " : "click ") + std::to_string(pressed) + " with " +
                           std::to_string(held) + " on its header, column " + std::to_string(section) + " at " +
                           where(point));
    click(header->viewport(), pressed, held, point, twice);
    return true;
}

void clickOrTwice(Gesture &g, bool twice)
{
    const QPoint point = pointIn(g.widget, g.mouse, g.random);
    const Qt::MouseButton pressed = button(g.random);
    const Qt::KeyboardModifiers held = modifiers(g.random);
    if (clickHeader(g, pressed, held, twice))
        return;
    Trace::instance().line(g.head + (twice ? "double click " : "click ") + std::to_string(pressed) + " with " +
                           std::to_string(held) + " at " + where(point));
    click(g.mouse, pressed, held, point, twice);
}

// A field or a label that drags its selected text has it all selected, and
// `from` is put on it: a press there, moved far enough, starts Qt's drag of
// the text. False for a widget that drags no text, or has none.
bool aimAtText(Gesture &g, QPoint &from)
{
    if (auto *line = qobject_cast<QLineEdit *>(g.widget)) {
        if (!line->dragEnabled() || line->text().isEmpty())
            return false;
        line->setCursorPosition(line->text().size() / 2);
        from = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        line->selectAll();
        return true;
    }
    auto aimInDocument = [&from](auto *field) {
        if (field->document()->isEmpty())
            return false;
        QTextCursor cursor(field->document());
        cursor.setPosition(field->document()->characterCount() / 2);
        from = field->cursorRect(cursor).center();
        field->selectAll();
        return true;
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(g.widget))
        return aimInDocument(plain);
    if (auto *rich = qobject_cast<QTextEdit *>(g.widget))
        return aimInDocument(rich);
    const QPointer<QLabel> label = qobject_cast<QLabel *>(g.widget);
    if (!label)
        return false;
    // A label lets its text be selected when it shows a link.
    BaseGUIObject *control = g.world.live(g.target);
    if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse) && control &&
        control->GetControlKind() == ControlKindLabel) {
        Trace::instance().line(g.head + "SetText(\"Drag \", \"this\", \" text\", \"\")");
        static_cast<Label *>(control)->SetText(L"Drag ", L"this", L" text", L"");
    }
    if (!label || !(label->textInteractionFlags() & Qt::TextSelectableByMouse) || label->text().isEmpty())
        return false;
    QTextDocument shown;
    if (Qt::mightBeRichText(label->text()))
        shown.setHtml(label->text());
    else
        shown.setPlainText(label->text());
    // The text sits at the left of its contents, centred across.
    const QRect contents = label->contentsRect();
    from = QPoint(contents.left() + qMax(0, label->margin()) + qMax(0, label->indent()) + 4, contents.center().y());
    label->setSelection(0, shown.characterCount() - 1);
    return true;
}

// Longer than a tree waits before a held press may drag its row.
constexpr int kTreeDragHoldMs = 230;

void drag(Gesture &g)
{
    QPoint from = pointIn(g.widget, g.mouse, g.random);
    QPoint to = pointIn(g.widget, g.mouse, g.random);
    Qt::KeyboardModifiers held = modifiers(g.random);
    // A view that drags its rows is mostly pressed on a row and moved well
    // past the distance that starts Qt's drag. The choice has numbers of its
    // own: the step's draws stay as they were.
    StressRandom ahead = g.random;
    StressRandom own(ahead.next(), 0xD4A6);
    // Most callers that show rows let them be dragged: without that, a drag
    // of a list or a tree would seldom reach Qt's drag loop.
    if (BaseGUIObject *control = g.world.live(g.target); control && own.percent(60)) {
        if (g.target.kind == ControlKindListBox && !static_cast<ListBox *>(control)->IsEnableRowsDragAndDrop()) {
            Trace::instance().line(g.head + "its rows may be dragged: EnableRowsDragAndDrop(true)");
            static_cast<ListBox *>(control)->EnableRowsDragAndDrop(true);
        } else if (g.target.kind == ControlKindTreeView &&
                   !static_cast<TreeView *>(control)->IsEnableRowsDragAndDrop()) {
            Trace::instance().line(g.head + "its rows may be dragged: EnableRowsDragAndDrop(true)");
            static_cast<TreeView *>(control)->EnableRowsDragAndDrop(true);
        }
    }
    // The choices made for drags since have numbers of their own again.
    StressRandom text(ahead.next(), 0x7E47);
    auto *view = qobject_cast<QAbstractItemView *>(g.widget);
    bool onRow = false;
    if (view && view->dragEnabled() && own.percent(80)) {
        // A row in sight: a few points of the viewport are tried for one.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const QModelIndex row =
                view->indexAt(QPoint(own.below(qMax(1, g.mouse->width())), own.below(qMax(1, g.mouse->height()))));
            const QRect cell = view->visualRect(row);
            if (row.isValid() && g.mouse->rect().contains(cell.center())) {
                onRow = true;
                from = cell.center();
                to = from + QPoint(own.below(30), 3 * QApplication::startDragDistance() + 10 + own.below(40));
                break;
            }
        }
        // Rows fill little of a wide viewport: else one of them, if in sight.
        QAbstractItemModel *model = view->model();
        if (!onRow && model && model->rowCount() > 0) {
            const QRect cell = view->visualRect(model->index(text.below(model->rowCount()), 0));
            if (g.mouse->rect().contains(cell.center())) {
                onRow = true;
                from = cell.center();
                to = from + QPoint(text.below(30), 3 * QApplication::startDragDistance() + 10 + text.below(40));
            }
        }
    }
    // Text is mostly dragged once selected, as a user drags it.
    // Selecting may run handlers, which may take the widget away.
    QPointer<QWidget> guard = g.mouse;
    bool ofText = false;
    if (text.percent(80) && aimAtText(g, from)) {
        ofText = true;
        to = from + QPoint(text.below(30), 3 * QApplication::startDragDistance() + 10 + text.below(40));
    }
    // A drag is mostly made with no key held: Shift extends a selection
    // instead, and a tree takes Shift or Ctrl as a click's.
    if ((ofText || onRow) && text.percent(85))
        held = Qt::NoModifier;
    Trace::instance().line(g.head + (ofText ? "drag of its selected text from " : "drag from ") + where(from) +
                           " to " + where(to));
    if (guard)
        SpontaneousInput::mouse(g.mouse, QEvent::MouseButtonPress, Qt::LeftButton, held, from);
    // A tree starts a row's drag only from a press held a while, as a user
    // holds it: the run waits that long, with the event loop running.
    if (guard && qobject_cast<TreeViewQt *>(g.widget) && view->dragEnabled() && own.percent(80)) {
        Trace::instance().line(g.head + "the press is held");
        QTest::qWait(kTreeDragHoldMs);
    }
    const DragLoop loop(g.world, g.target.id, own);
    for (int i = 1; i <= 4 && guard; ++i)
        sendMove(g.mouse, from + (to - from) * i / 4, Qt::LeftButton, held);
    if (guard)
        SpontaneousInput::mouse(g.mouse, QEvent::MouseButtonRelease, Qt::LeftButton, held, to);
}

void menuRequest(Gesture &g)
{
    const QPoint point = pointIn(g.widget, g.mouse, g.random);
    const bool keyboard = g.random.percent(30);
    Trace::instance().line(g.head + "context menu " + (keyboard ? "from the keyboard" : "from the mouse") + " at " +
                           where(point));
    QContextMenuEvent event(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, point,
                            g.mouse->mapToGlobal(point));
    QApplication::sendEvent(g.mouse, &event);
}

void focus(Gesture &g)
{
    const int form = g.random.below(3);
    Trace::instance().line(g.head + (form == 0 ? "focus in" : form == 1 ? "focus out" : "window activated"));
    // A handler of the activation may end a run and free the widget's window.
    const QPointer<QWidget> widget = g.widget;
    if (form == 0) {
        QApplication::setActiveWindow(widget->window());
        if (widget)
            widget->setFocus(Qt::MouseFocusReason);
    } else if (form == 1) {
        widget->clearFocus();
    } else {
        widget->window()->activateWindow();
        if (widget)
            QApplication::setActiveWindow(widget->window());
    }
}

void hover(Gesture &g)
{
    const QPoint point = pointIn(g.widget, g.mouse, g.random);
    Trace::instance().line(g.head + "hover at " + where(point));
    QPointer<QWidget> guard = g.mouse;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(g.mouse, &enter);
    if (guard)
        sendMove(g.mouse, point, Qt::NoButton, Qt::NoModifier);
    if (guard) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(g.mouse, &leave);
    }
}

void resizeWindow(Gesture &g)
{
    static const int sizes[] = {1, 10, 120, 400, 800, 1600, 4000};
    const int width = sizes[g.random.below(7)];
    const int height = sizes[g.random.below(7)];
    Trace::instance().line(g.head + "its window resized to " + std::to_string(width) + "x" + std::to_string(height));
    g.widget->window()->resize(width, height);
}

void closeWindow(Gesture &g)
{
    const bool close = g.random.percent(50);
    Trace::instance().line(g.head + (close ? "its window closed" : "Escape in its window"));
    if (close)
        g.widget->window()->close();
    else
        tap(g.widget->window(), Qt::Key_Escape, Qt::NoModifier);
}

using InputFunction = void (*)(Gesture &);

// In the order of InputDriver::kNames, with their weights (of 100).
const struct
{
    InputFunction run;
    int weight;
} kInputs[] = {
    {[](Gesture &g) { clickOrTwice(g, false); }, 22},
    {[](Gesture &g) { clickOrTwice(g, true); }, 8},
    {drag, 8},
    {[](Gesture &g) {
         Trace::instance().line(g.head + "key");
         key(g.widget, g.random);
     },
     18},
    {[](Gesture &g) {
         Trace::instance().line(g.head + "typing");
         type(g.widget, g.random);
     },
     10},
    {[](Gesture &g) {
         Trace::instance().line(g.head + "wheel");
         wheel(g.mouse, g.random);
     },
     6},
    {menuRequest, 6},
    {focus, 5},
    {hover, 4},
    {[](Gesture &g) {
         Trace::instance().line(g.head + "file drop");
         fileDrop(g.mouse, g.random);
     },
     3},
    {[](Gesture &g) {
         Trace::instance().line(g.head + "row drop");
         rowDrop(g.world, g.target, g.widget, g.random);
     },
     4},
    {resizeWindow, 3},
    {closeWindow, 3},
};

} // namespace

const char *const InputDriver::kNames[] = {"click",  "double-click", "drag",      "key",      "type",
                                           "wheel",  "context-menu", "focus",     "hover",    "file-drop",
                                           "row-drop", "resize-window", "close-window"};
const int InputDriver::kCount = 13;

namespace {

// The control's widget now, or the one it was made with; null when it is gone.
QWidget *widgetOf(World &world, World::Control &target)
{
    QWidget *widget = target.widget;
    if (BaseGUIObject *control = world.live(target))
        if (QWidget *now = control->GetPlatformHandle())
            widget = now;
    if (!widget)
        Trace::instance().line(target.name + ": its widget is gone");
    return widget;
}

} // namespace

void InputDriver::drag(World &world, World::Control &target, StressRandom &random)
{
    QWidget *widget = widgetOf(world, target);
    if (!widget)
        return;
    // Rows asked to be dragged are let to be.
    BaseGUIObject *control = world.live(target);
    if (control && target.kind == ControlKindListBox && !static_cast<ListBox *>(control)->IsEnableRowsDragAndDrop()) {
        Trace::instance().line(target.name + ": its rows may be dragged: EnableRowsDragAndDrop(true)");
        static_cast<ListBox *>(control)->EnableRowsDragAndDrop(true);
    } else if (control && target.kind == ControlKindTreeView &&
               !static_cast<TreeView *>(control)->IsEnableRowsDragAndDrop()) {
        Trace::instance().line(target.name + ": its rows may be dragged: EnableRowsDragAndDrop(true)");
        static_cast<TreeView *>(control)->EnableRowsDragAndDrop(true);
    }
    widget = widgetOf(world, target);
    if (!widget)
        return;
    // As act draws its input first: a drag drawn from a step's first numbers
    // would take the same few choices each time.
    random.next();
    Gesture gesture{world, target, widget, mouseTarget(widget), random,
                    "input to " + target.name + (world.live(target) ? "" : " (its control is released)") + ": "};
    ::drag(gesture);
}

void InputDriver::act(World &world, World::Control &target, StressRandom &random)
{
    QWidget *widget = widgetOf(world, target);
    if (!widget)
        return;
    int roll = random.below(100);
    int input = 0;
    while (roll >= kInputs[input].weight) {
        roll -= kInputs[input].weight;
        ++input;
    }
    if (world.skips(kNames[input])) {
        Trace::instance().line("(" + std::string(kNames[input]) + " is left out)");
        return;
    }
    Gesture gesture{world, target, widget, mouseTarget(widget), random,
                    "input to " + target.name + (world.live(target) ? "" : " (its control is released)") + ": "};
    kInputs[input].run(gesture);
}
