/*
 * Draws tree rows whose node has a stored bold range, with that slice of the label in bold. The
 * delegate finds the node through the view's TreeModel, lets the base delegate paint everything
 * but the text, then draws the label itself in three pieces. Rows without a node or without a
 * range fall back to the base paint. Row heights are fixed to the tallest hint seen so far.
 */
#include "VirtualTreeDelegate.h"

#include "TreeModel.h"
#include "VirtTreeItem.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace AUILib {

VirtualTreeDelegate::VirtualTreeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

VirtualTreeDelegate::~VirtualTreeDelegate() = default;

QStringList VirtualTreeDelegate::BoldParts(const QString &text, int start, int end)
{
    // Any pair a caller stored is drawn: positions past the text stop at its
    // end (counted in 64 bits, where end + 1 at INT_MAX overflowed), and an
    // end before the start bolds nothing rather than drawing characters twice.
    const qint64 length = text.size();
    const qint64 first = std::min<qint64>(start, length);
    // Example: "Hello" with start 1 and end 3 gives "H", "ell", "o"; with start 3 and end 1, last
    // becomes 2, so the parts are "Hel", "" and "lo".
    const qint64 last = std::max<qint64>(std::min<qint64>(end, length - 1), first - 1);
    return {text.left(static_cast<int>(first)), text.mid(static_cast<int>(first), static_cast<int>(last - first + 1)),
            text.mid(static_cast<int>(last + 1))};
}

void VirtualTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    auto *model = view ? qobject_cast<TreeModel *>(view->model()) : nullptr;
    VirtTreeItem *node = model ? model->ItemFromIndex(index) : nullptr;
    if (!node) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QString display = copy.text;
    const std::wstring text = node->GetText();
    const std::int64_t range = node->GetBoldTextPosition();
    // The low 32 bits hold the start and the high 32 bits the value used as the inclusive last
    // bold index; -1 in either half means unset.
    const int start = static_cast<std::int32_t>(range & 0xffffffff);
    const int end = static_cast<std::int32_t>(range >> 32);
    if (start < 0 || end < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The base paint draws background, check box and icon; the text follows
    // in parts.
    copy.text.clear();
    // The base paint re-reads the display text from the model, so clearing the copy alone is not
    // enough; the node's text is emptied and restored around the call, and the label was kept in
    // display beforehand.
    node->SetText(std::wstring());
    QStyledItemDelegate::paint(painter, copy, index);
    node->SetText(text);

    QStyle *style = QApplication::style();
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &copy, copy.widget);
    painter->save();
    QFont font = painter->font();
    const QStringList parts = BoldParts(display, start, end);
    // The first part keeps the painter's current weight, the middle part is bold and the tail is
    // normal; empty parts are skipped.
    const int weights[] = {font.weight(), QFont::Bold, QFont::Normal};
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        font.setWeight(weights[i]);
        painter->setFont(font);
        QRect bounds;
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, parts.at(i), &bounds);
        // Each part starts where the previous one's drawn bounds end, so the three pieces read as
        // one line.
        area.setLeft(bounds.right());
    }
    painter->restore();
}

QSize VirtualTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // m_rowHeight only grows, so every row takes the height of the tallest hint returned so far.
    if (base.height() > m_rowHeight)
        m_rowHeight = base.height();
    return QSize(base.width(), m_rowHeight);
}

} // namespace AUILib
