#include "ComboBoxQt.h"

#include "ControlMenus.h"
#include "EventGate.h"
#include "ModalRun.h"
#include "SizeBound.h"
#include "WidgetDeletion.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWheelEvent>

namespace AUILib {

ComboBoxQt::ComboBoxQt(QWidget *parent)
    : QComboBox(parent)
{
    // The rows' own model, watched before the combo box and its list connect
    // to it: whatever changes the rows (the toolkit, a form, Qt adding a
    // typed row on Enter) holds the toolkit's events until the change is whole.
    auto *rows = new QStandardItemModel(0, 1, this);
    EventGate::Watch(rows, this);
    setModel(rows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt asks for the menu from inside its delivery of the request: the
    // menu's run starts once that is over.
    connect(this, &QComboBox::customContextMenuRequested, this, [this](const QPoint &pos) {
        ControlMenus::ShowOnceQtIsDone(this, [this, pos] { ShowContextMenu(pos); });
    });
}

void ComboBoxQt::ShowContextMenu(const QPoint &pos)
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // The menu is the text field's child: it may go with the field while it runs.
    QPointer<QMenu> menu = edit->createStandardContextMenu();
    // Qt runs a chosen entry (a cut, an undo) from inside the menu's handling
    // of the press that chose it, and goes on with the menu after: what the
    // entry's change raises waits until Qt is done with that press, since a
    // handler that deletes the window takes the menu with it. The menu tells
    // of the choice before the entry runs. Not until the menu's run is over:
    // chosen while a run started inside it is under way (a caller's menu), the
    // hold would outlast that run, and its chosen entry's handler with it.
    connect(menu, &QMenu::triggered, menu, [] { EventGate::HoldWhileQtDelivers(); });
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(paste, Qt::CaseSensitive)) {
            disconnect(action, &QAction::triggered, edit, nullptr);
            connect(action, &QAction::triggered, this, &ComboBoxQt::MyPaste);
            break;
        }
    }
    ModalRun::Popup(menu, mapToGlobal(pos));
    WidgetDeletion::Now(menu.data());
}

void ComboBoxQt::MyPaste()
{
    const bool pasted = m_pasteDone;
    m_pasteDone = false;
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    if (!pasted)
        edit->paste();
    emit onPaste(edit->text().toStdWString());
}

// Qt opens and closes the list as a window of its own, and the platform's
// reports about it arrive while Qt is still placing it: what they raise waits
// until the list is open or closed.
void ComboBoxQt::showPopup()
{
    EventGate::Hold hold;
    QComboBox::showPopup();
    m_dropped = true;
}

void ComboBoxQt::hidePopup()
{
    EventGate::Hold hold;
    QComboBox::hidePopup();
    m_dropped = false;
}

void ComboBoxQt::keyPressEvent(QKeyEvent *event)
{
    const int before = currentIndex();
    const QPointer<ComboBoxQt> self(this);
    {
        // What the key changes waits until Qt is done with it. Enter in the
        // text field may add the typed row: Qt inserts it, makes it current by
        // the number it took before inserting, and then reports the choice, so
        // a handler that inserts a row above finds the typed row current and
        // keeps it so. A typed character changes the text field, which goes on
        // with itself after reporting it: a handler may delete the window.
        EventGate::Hold hold;
        // Keys the combo box does not use go on to the text field (a paste pastes there).
        QComboBox::keyPressEvent(event);
    }
    if (!self)
        return;
    if (event->matches(QKeySequence::Paste)) {
        m_pasteDone = true;
        MyPaste();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // Qt steps over rows that are not enabled; where no row is left to step
        // to (a header at the top, say) the current row stays, and that is no
        // selection.
        const int now = currentIndex();
        const QModelIndex item = model()->index(now, modelColumn(), rootModelIndex());
        if (now != before && item.isValid() && (item.flags() & Qt::ItemIsSelectable))
            emit onCurrentIndexSelected(now);
        else
            event->ignore();
    }
}

void ComboBoxQt::wheelEvent(QWheelEvent *event)
{
    // A turn makes another row current as a key does, and Qt goes on with
    // the combo box after reporting it (it reports the pick next): what it
    // raises waits until Qt is done.
    EventGate::Hold hold;
    QComboBox::wheelEvent(event);
}

void ComboBoxQt::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text changes the text field as a typed key does.
    EventGate::Hold hold;
    QComboBox::inputMethodEvent(event);
}

bool ComboBoxQt::eventFilter(QObject *watched, QEvent *event)
{
    // A key sent to the text field itself would paste on its own without a
    // word to the combo box, take Enter or change the text without holding
    // events: it takes the combo box's way instead, as a key pressed on the
    // combo box itself does (the combo box hands it on to the field).
    QLineEdit *field = lineEdit();
    if (watched == field && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    // Composed or dropped text changes the field as a typed key does: handed
    // to it here, as the combo box hands it keys, with what it raises held
    // until the field is done.
    if (watched == field && (event->type() == QEvent::InputMethod || event->type() == QEvent::Drop)) {
        EventGate::Hold hold;
        field->event(event);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBoxQt::childEvent(QChildEvent *event)
{
    // The text field is made by setEditable (or a form); watch it from its start.
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QComboBox::childEvent(event);
}

// A combo box that fits its contents asks for the width of its widest row, and
// Qt resizes it to that as rows come. Its style paints it through a picture of
// its whole size: one row of 20,368 characters made the box 224,076 pixels
// wide, and at a tall minimum height a paint of gigabytes that took seconds.
QSize ComboBoxQt::sizeHint() const
{
    return SizeBound::Bounded(QComboBox::sizeHint());
}

QSize ComboBoxQt::minimumSizeHint() const
{
    return SizeBound::Bounded(QComboBox::minimumSizeHint());
}

void ComboBoxQt::paintEvent(QPaintEvent *event)
{
    if (!m_editListMode) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));

    QStyleOptionComboBox combo;
    initStyleOption(&combo);
    style()->drawComplexControl(QStyle::CC_ComboBox, &combo, &painter, this);

    QStyleOptionFrame frame;
    {
        QLineEdit sample;
        frame.initFrom(&sample);
    }
    frame.rect = QRect(QPoint(3, 0), QPoint(width() - 5, height() - 1));
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.features = QStyleOptionFrame::Rounded;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    if (currentIndex() < 0) {
        const QColor dimmed = combo.palette.color(QPalette::ButtonText).lighter(150);
        combo.palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(dimmed));
    }
    style()->drawControl(QStyle::CE_ComboBoxLabel, &combo, &painter, this);
}

} // namespace AUILib
