#pragma once

#include "AUITypes.h"
#include "EventGate.h"
#include "ListBox.h"
#include "OwnerRef.h"
#include "PlainRowHeights.h"

#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <vector>

namespace AUILib {

class ListBoxRowHeader;

// The list box's table: check marks that follow clicks, selection begin and
// end around presses and Ctrl+A, selection on focus, rows moved by drag and
// drop within the list, and the hit test. It reaches its list only through
// the owning control, and does nothing of the list's once that is gone.
//
// What Qt does on the user's input (a press, a release, a key, an editor
// opening or committing, a drop) and Qt's own removals of rows run with the
// toolkit's events held (EventGate): the list's handlers run once Qt's work
// is done, never from its middle.
//
// A begin of the selection reported at a press or at Ctrl+A has its end at
// the release, or as soon as the release can no longer reach the table: the
// table disabled or hidden, its window deactivated, the mouse grabbed
// elsewhere (or, for Ctrl+A, the focus gone).
class ListBoxQt : public QTableWidget
{
    Q_OBJECT

public:
    explicit ListBoxQt(ListBox *owner = nullptr, QWidget *parent = nullptr);
    ~ListBoxQt() override;

    using QAbstractItemView::edit;

    // The cell at `point` (viewport coordinates) or null; any output may be null.
    QTableWidgetItem *HitTest(Point point, unsigned int *flags, int *column, Size *size);
    // The model index of a cell of this table.
    QModelIndex IndexOf(const QTableWidgetItem *cell) const { return indexFromItem(cell); }

    void SetSelectOnFocus(bool on) { m_selectOnFocus = on; }
    bool SelectOnFocus() const { return m_selectOnFocus; }
    void SetBlockMouseMove(bool block) { m_blockMouseMove = block; }
    void SetAutomaticSearch(bool on) { m_automaticSearch = on; }
    bool AutomaticSearch() const { return m_automaticSearch; }
    bool SelectingOnFocus() const { return m_selectingOnFocus; }
    bool LeftDrag() const { return m_leftDrag; }

    // Whether Qt is removing the row now: its going takes it out of the
    // selection, which is no change anyone hears of.
    bool BeingRemoved(int row) const;
    bool Removing() const { return !m_removals.empty(); }

    // Moves the selected rows, whole, to `target` (after the last row when it
    // is -1 or past the end); sorting is switched off for good, the header
    // keeps its indicator. The body of a row drop within the list.
    void MoveSelectedRows(int target);

    void keyboardSearch(const QString &search) override;
    // Its rows fit their contents: each measured by Qt, but a plain row (one
    // line of text) as high as the plain rows measured before it.
    int sizeHintForRow(int row) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // An editor opens (and a check box is clicked) from here.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    // The view moves the current row away from rows about to go, and with it
    // the selection, before any other part of Qt hears of the removal: the
    // events are held from here to the end of the removal.
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

private:
    std::shared_ptr<ListBox::impl> list() const;
    bool extended() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    // Leaves only `row` selected (none for -1), the widget not repainted.
    void selectOnlyQuietly(int row);
    // Ends the hold the latest removal began.
    void removalDone();
    // The press, once the begin of the selection has been reported for it.
    void takePress(QMouseEvent *event, const std::shared_ptr<ListBox::impl> &owner);
    // Whether the release of the button, or of A, can still reach the table.
    bool buttonReleaseCanCome() const;
    bool keyReleaseCanCome() const;
    // Reports the end of the selection begun at a press or at Ctrl+A
    // (`begun` is m_pressBegun or m_selectAllBegun), once.
    void endSelection(bool &begun);
    // Ends each selection begun whose release can no longer reach the table.
    void endLostSelections();
    // The same, once Qt is done with what may have taken the release away
    // (it is in the middle of disabling, hiding or deactivating).
    void endLostSelectionsLater();

    OwnerRef<ListBox> m_owner;
    // One for each removal under way (removals nest): its rows, and the hold.
    struct Removal
    {
        int first;
        int last;
        std::unique_ptr<EventGate::Hold> hold;
    };
    std::vector<Removal> m_removals;
    bool m_selectingOnFocus = false;
    bool m_pressArmed = false;
    bool m_selectOnFocus = true;
    bool m_leftDrag = false;
    bool m_automaticSearch = true;
    bool m_blockMouseMove = false;
    // A begin of the selection was reported for the press, or for Ctrl+A,
    // whose end is still to come.
    bool m_pressBegun = false;
    bool m_selectAllBegun = false;
    mutable PlainRowHeights m_plainRowHeights;
    // What the rows' heights are measured from, for the row header: the
    // count of changes to the cells, the columns, the font and the style,
    // with the columns in view, the delegates and the icon size. Empty
    // while text wraps (a row's height then follows its columns' widths).
    std::vector<qint64> rowsMeasureKey() const;
    // Shared with the model's connections, which Qt may still call as it
    // deletes the model, after this table's own destructor ran.
    std::shared_ptr<quint64> m_rowsChanges = std::make_shared<quint64>(0);
    QPointer<ListBoxRowHeader> m_rowHeader;
    // Since the latest begin: the window was deactivated, the focus went.
    bool m_deactivated = false;
    bool m_focusLost = false;
};

} // namespace AUILib
