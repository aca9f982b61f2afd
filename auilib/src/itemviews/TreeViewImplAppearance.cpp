/*
 * Applies the tree's look to the Qt view and its items: options on the shared custom style,
 * style-sheet rules appended to the view, and per-item fonts, brushes, tool tips and pictures held
 * in item data roles. Most setters return early when there is no view, and several also in virtual
 * mode. The per-item font and colour setters mark the item in OwnLookRole, and with applyToItems
 * SetFont and SetTextColor re-apply the new value only to marked items. Pictures live in a store
 * created on first use and handed to the tree model, and under word wrap, font and picture changes
 * recompute item size hints.
 */
#include "TreeViewImpl.h"

#include "AUILibUtils.h"
#include "CustomStyle.h"
#include "SizeBound.h"
#include "ToolTipText.h"
#include "TreeModel.h"
#include "TreePictureStore.h"
#include "VirtTreeItem.h"
#include "WideText.h"
#include "WidgetColors.h"
#include "WidgetFonts.h"

#include <QFile>

#include <cwctype>
#include <QHeaderView>
#include <QToolTip>

#include <algorithm>

// The tree's look: style flags, fonts, colours as style-sheet rules, row
// height, word wrap, pictures and tool tips.
namespace AUILib {

namespace {

// Marks what the caller gave the item itself (SetItemFont, SetItemTextColor).
void markOwnLook(QStandardItem *item, int look)
{
    // An item with no OwnLookRole data converts to 0, so it starts with no marks; data is written
    // only when the bit is new, so marking an item twice leaves it untouched.
    const int marks = item->data(TreeView::impl::OwnLookRole).toInt();
    if ((marks & look) == 0)
        item->setData(marks | look, TreeView::impl::OwnLookRole);
}

} // namespace

// Each rule goes after the current sheet, so earlier rules stay and a later rule for the same
// property wins by order; nothing is removed here, so the sheet grows with every call.
void TreeView::impl::appendStyleSheet(const QString &rule)
{
    if (TreeViewQt *tree = Tree())
        tree->setStyleSheet(tree->styleSheet() + rule);
}

void TreeView::impl::SetStyle(TreeView::StyleFlag remove, TreeView::StyleFlag add)
{
    TreeViewQt *tree = Tree();
    if (!tree || m_virtualMode)
        return;
    // A check mode changed here reports its checks: they wait until every
    // option is set, so no handler takes the tree away in between.
    EventGate::Hold hold;
    // The same branches serve both directions; on says whether the given flags are being turned on
    // or off.
    auto apply = [this, tree](int flags, bool on) {
        if (flags & TreeView::StyleBranches) {
            // hideBranches is the inverse of the flag. Once branches come back, the stored check
            // mode is applied again.
            m_style->SetOption(CustomStyle::hideBranches, !on);
            m_branchButtons = on;
            if (on)
                SetCheckMode(static_cast<TreeView::CheckMode>(m_checkMode));
        }
        if (flags & TreeView::StyleNativeBranches)
            m_style->SetOption(CustomStyle::nativeBranches, on);
        if (flags & TreeView::StyleCheckBoxes)
            SetCheckMode(on ? TreeView::CheckModeCheckBoxes : TreeView::CheckModeNone);
        if (flags & TreeView::StyleInactiveHighlight) {
            m_style->SetOption(CustomStyle::inactiveHighlight, on);
            // Restoring the base sheet drops every rule appended since, including background, text
            // colour, row height and selection colours set through appendStyleSheet.
            if (on)
                tree->setStyleSheet(m_baseStyleSheet);
            else
                appendStyleSheet(QStringLiteral("QTreeView::item:!active { background-color: transparent; }"));
        }
        if (flags & TreeView::StyleFullRowSelect)
            tree->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        if (flags & TreeView::StylePlusMinus)
            m_style->SetOption(CustomStyle::showPlusMinus, on);
        // The widget takes the changed options on its next setStyle.
        tree->setStyle(m_style);
    };
    // add runs before remove, so a flag given in both ends up off; a zero value changes nothing.
    if (add > 0)
        apply(add, true);
    if (remove > 0)
        apply(remove, false);
    tree->viewport()->repaint();
}

void TreeView::impl::SetItemBold(QStandardItem *item, bool bold)
{
    if (!IsItem(item))
        return;
    // An item without its own font starts from the tree's current font, which is then frozen into
    // the item. SetItemBold sets no OwnFont mark, so a later SetFont with applyToItems leaves this
    // item alone.
    QFont font = item->data(Qt::FontRole).isValid() ? item->font() : Tree()->font();
    font.setWeight(bold ? 75 : 50);
    item->setData(font, Qt::FontRole);
}

bool TreeView::impl::IsItemBold(QStandardItem *item)
{
    // Bold means weight 58 or more: SetItemBold writes 75, which counts, or 50, which doesn't. An
    // item with no font of its own is not bold here, even if the tree font is.
    return IsItem(item) && item->data(Qt::FontRole).isValid() && item->font().weight() >= 58;
}

FontData TreeView::impl::GetFont()
{
    TreeViewQt *tree = Tree();
    if (!tree || m_virtualMode)
        return FontData();
    return FontDataFromFont(tree->font(), 51);
}

void TreeView::impl::SetFont(const FontData &font, bool applyToItems)
{
    TreeViewQt *tree = Tree();
    if (!tree || m_virtualMode)
        return;
    tree->setFont(ApplyFontData(tree->font(), font));
    // Only items marked OwnFont are changed; items with no FontRole data already draw with the
    // tree's font.
    if (applyToItems)
        for (QStandardItem *item : AllItems())
            if (item->data(OwnLookRole).toInt() & OwnFont)
                SetItemFont(item, font);
    // Wrapped row heights depend on the font, so every item's size hint is recomputed.
    if (tree->wordWrap())
        UpdateWrappedTextSizeHint(false);
}

FontData TreeView::impl::GetItemFont(QStandardItem *item)
{
    if (!IsItem(item))
        return FontData();
    const QVariant font = item->data(Qt::FontRole);
    // With no font of its own the item reports the tree's font, which is FontData() in virtual
    // mode.
    if (!font.isValid())
        return GetFont();
    return FontDataFromFont(font.value<QFont>(), 58);
}

void TreeView::impl::SetItemFont(QStandardItem *item, const FontData &font)
{
    if (!IsItem(item))
        return;
    const QVariant current = item->data(Qt::FontRole);
    const QFont base = current.isValid() ? current.value<QFont>() : Tree()->font();
    m_model->setData(item->index(), ApplyFontData(base, font), Qt::FontRole);
    // Only under word wrap is the item's size hint refreshed for the new font.
    if (Tree()->wordWrap())
        UpdateItemSizeHint(item, false);
    markOwnLook(item, OwnFont);
}

void TreeView::impl::SetBackgroundColor(RGBColor color)
{
    appendStyleSheet(QStringLiteral("QTreeView{background-color:%1;}").arg(ColorName(color)));
}

void TreeView::impl::SetTextColor(int color, bool applyToItems)
{
    if (!Tree())
        return;
    // Kept so GetTextColor returns this exact value; a negative stored value makes it read the
    // palette instead.
    m_textColor = color;
    appendStyleSheet(QStringLiteral("QTreeView{color:%1;}").arg(ColorName(static_cast<RGBColor>(color))));
    if (applyToItems)
        for (QStandardItem *item : AllItems())
            if (item->data(OwnLookRole).toInt() & OwnColor)
                SetItemTextColor(item, color);
}

int TreeView::impl::GetTextColor()
{
    TreeViewQt *tree = Tree();
    if (!tree)
        return -1;
    if (m_textColor >= 0)
        return m_textColor;
    const QColor color = tree->palette().color(QPalette::Current, QPalette::Text);
    // Alpha is masked off, leaving only red, green and blue; opaque black 0xFF000000 gives 0, and
    // -1 means no colour.
    return color.isValid() ? static_cast<int>(color.rgb() & 0xFFFFFF) : -1;
}

int TreeView::impl::GetItemTextColor(QStandardItem *item)
{
    if (!IsItem(item))
        return -1;
    const QVariant brush = item->data(Qt::ForegroundRole);
    if (!brush.isValid())
        return GetTextColor();
    // Same masking as GetTextColor, so an item brush and the tree colour compare as plain 24-bit
    // values.
    return static_cast<int>(brush.value<QBrush>().color().rgb() & 0xFFFFFF);
}

void TreeView::impl::SetItemTextColor(QStandardItem *item, int color)
{
    if (!IsItem(item))
        return;
    TreeViewQt *tree = Tree();
    // The sheet is cleared while the brush is written and then set again, so it is reapplied with
    // the brush already in place.
    const QString sheet = tree->styleSheet();
    tree->setStyleSheet(QString());
    // fromRgb makes the colour opaque, so 0xFF0000 gives opaque red whatever the high byte holds.
    item->setData(QBrush(QColor::fromRgb(static_cast<QRgb>(color))), Qt::ForegroundRole);
    tree->setStyleSheet(sheet);
    markOwnLook(item, OwnColor);
}

void TreeView::impl::SetSelectionColors(int textColor, int backgroundColor)
{
    if (!Tree())
        return;
    m_style->SetCustomSelectionColors(true);
    const QString text = ColorName(static_cast<RGBColor>(textColor));
    // A negative background means no fill: (0xFFFFFF, -1) gives white selected text over a
    // transparent selection background.
    if (backgroundColor < 0)
        appendStyleSheet(
            QStringLiteral("QTreeView{selection-background-color: transparent; selection-color:%1;}").arg(text));
    else
        appendStyleSheet(QStringLiteral("QTreeView{selection-background-color: %1; selection-color:%2;}")
                             .arg(ColorName(static_cast<RGBColor>(backgroundColor)), text));
}

void TreeView::impl::SetItemHeight(int height)
{
    // Zero or negative heights are ignored and keep the stored height.
    if (!Tree() || height <= 0)
        return;
    // Within the size bound: Qt's styles draw a row's branch marks from a
    // picture of the row's height.
    height = SizeBound::Height(height);
    // Stored after bounding, so GetItemHeight reports the height actually applied.
    m_itemHeight = height;
    appendStyleSheet(QStringLiteral("QTreeView::item { height: ") + QString::number(height) + QStringLiteral("px }"));
}

int TreeView::impl::GetItemHeight()
{
    TreeViewQt *tree = Tree();
    if (!tree)
        return -1;
    // Until SetItemHeight is called, the height is measured once from the first row and cached;
    // later font or content changes do not refresh it.
    if (m_itemHeight < 0)
        m_itemHeight = tree->sizeHintForRow(0);
    return m_itemHeight;
}

void TreeView::impl::SetItemTooltip(QStandardItem *item, const std::wstring &text)
{
    if (!IsItem(item))
        return;
    // m_itemToolTips counts items holding a tool tip and changes only when one is gained or lost,
    // so replacing one text with another leaves it alone. ShowCustomToolTip hit-tests only while
    // it is above zero.
    const bool had = item->data(ToolTipRole).isValid();
    if (text.empty()) {
        if (had) {
            item->setData(QVariant(), ToolTipRole);
            --m_itemToolTips;
        }
        return;
    }
    if (!had)
        ++m_itemToolTips;
    item->setData(WideText::toQString(text), ToolTipRole);
}

std::wstring TreeView::impl::GetItemToolTip(QStandardItem *item)
{
    if (!IsItem(item))
        return std::wstring();
    return item->data(ToolTipRole).toString().toStdWString();
}

void TreeView::impl::SetItemToolTipMaxWidth(int width)
{
    // Widths outside 51 to 32766 are ignored and the previous maximum stays.
    if (Tree() && width >= 51 && width <= 32766)
        m_toolTipMaxWidth = width;
}

bool TreeView::impl::ShowCustomToolTip(const QPoint &globalPos)
{
    TreeViewQt *tree = Tree();
    if (!tree)
        return false;
    const QPoint point = tree->viewport()->mapFromGlobal(globalPos);
    // In this branch the event always counts as handled, even when the point hits no item or a
    // part the tested flag bits exclude, so no tool tip is shown there.
    if (!m_virtualMode && m_itemToolTips > 0) {
        unsigned int flags = 0;
        QStandardItem *item = HitTest(point, &flags);
        const QVariant text = item && (flags & (2 | 4 | 32)) ? item->data(ToolTipRole) : QVariant();
        if (text.isValid())
            QToolTip::showText(globalPos, FormatToolTipText(text.toString().toStdWString(), m_toolTipMaxWidth),
                               tree->viewport());
        return true;
    }
    if (TreeModel *model = VirtualModel()) {
        VirtTreeItem *node = model->ItemFromIndex(tree->indexAt(point));
        if (!node)
            return false;
        // The node shown last, if it is still there (compared by identity).
        VirtTreeItem *shown = m_toolTipVirtualItem.IsThere() ? m_toolTipVirtualItem.Get() : nullptr;
        // For a node other than the one shown last, the open tip is first hidden with empty text,
        // so the new text is shown fresh rather than swapped into the old tip.
        if (node != shown)
            QToolTip::showText(globalPos, QString(), tree->viewport());
        QToolTip::showText(globalPos, FormatToolTipText(node->GetTooltip(), m_toolTipMaxWidth), tree->viewport());
        // Held so the next call can check the node is still there before comparing it by identity.
        m_toolTipVirtualItem = std::move(NodeOf(node).Hold());
        return true;
    }
    return false;
}

void TreeView::impl::EnableWordWrapText(bool enable)
{
    TreeViewQt *tree = Tree();
    if (!tree || m_virtualMode)
        return;
    tree->setWordWrap(enable);
    // Rows of their own heights need the view to ask each row.
    tree->setUniformRowHeights(!enable);
    if (enable) {
        // The first column is first set to the view's width less 2, so the wrapped size hints are
        // measured against that width; the section is then shrunk to zero and fitted to the new
        // contents.
        tree->setColumnWidth(0, tree->width() - 2);
        UpdateWrappedTextSizeHint(false);
        tree->header()->resizeSection(0, 0);
        tree->resizeColumnToContents(0);
        return;
    }
    // reset drops the wrapped size hints item by item.
    UpdateWrappedTextSizeHint(true);
    // The tree is fetched and checked again after walking every item; the column is refitted only
    // if wrap is still off and updates are enabled.
    tree = Tree();
    if (tree && !tree->wordWrap() && tree->updatesEnabled()) {
        tree->header()->resizeSection(0, 0);
        tree->resizeColumnToContents(0);
    }
}

bool TreeView::impl::IsEnabledWordWrapText()
{
    TreeViewQt *tree = Tree();
    return tree && tree->wordWrap();
}

void TreeView::impl::UpdateWrappedTextSizeHint(bool reset)
{
    // Visits every item, so the cost grows with the size of the tree.
    for (QStandardItem *item : AllItems())
        UpdateItemSizeHint(item, reset);
}

void TreeView::impl::ensurePictures()
{
    // The model is given the store on every call, so a model set after the store was made still
    // receives it on the next picture call.
    if (!m_pictures)
        m_pictures = std::make_unique<TreePictureStore>();
    if (m_treeModel)
        m_treeModel->SetPictures(m_pictures.get());
}

int TreeView::impl::addPicture(const unsigned char *data, int length, ImageTypes type, int size,
                               const std::wstring &path)
{
    ensurePictures();
    const int index = m_pictures->Add(data, length, type, path);
    if (index < 0)
        return -1;
    // The icon size is set for the whole tree from this picture's size, so each add resizes every
    // icon; a failed add leaves it alone.
    Tree()->setIconSize(SizeBound::Square(size));
    return index;
}

int TreeView::impl::addPictureFile(const std::wstring &path, int size)
{
    // Opened by its Unicode name: a path outside the local 8-bit character
    // set is still the file the caller named.
    QFile file(WideText::toQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const std::size_t dot = path.rfind(L'.');
    // With no dot the whole path counts as the extension; a path ending in a dot gives an empty
    // one and fails, after the file was already read.
    std::wstring extension = dot == std::wstring::npos ? path : path.substr(dot + 1);
    if (extension.empty())
        return -1;
    // Upper-cased for WstrToImageType, so pic.Png yields PNG.
    std::transform(extension.begin(), extension.end(), extension.begin(), ::towupper);
    return addPicture(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                      AUILibUtils::WstrToImageType(extension), size, path);
}

void TreeView::impl::applyPicture(QStandardItem *item, int index)
{
    // The store records which picture the item uses, which GetItemPicturePath reads back, and the
    // icon goes into the item's decoration.
    m_pictures->SetItemPicture(item, index);
    item->setData(m_pictures->Icon(index), Qt::DecorationRole);
    if (Tree()->wordWrap())
        UpdateItemSizeHint(item, false);
}

int TreeView::impl::AddPicture(QStandardItem *item, const unsigned char *data, int length, ImageTypes type, int size)
{
    if (!Changeable())
        return -1;
    // Rejects missing, empty or untyped data, and data whose first byte is zero unless it is ICO.
    if (!data || type == ImageTypeNone || length <= 0 || (data[0] == 0 && type != ImageTypeICO))
        return -1;
    // item may be null; the picture is then only added to the store and its index returned.
    if (!Tree() || m_virtualMode || IsReserved(item) || (item && !IsItem(item)))
        return -1;
    const int index = addPicture(data, length, type, size, std::wstring());
    if (index >= 0 && item)
        applyPicture(item, index);
    return index;
}

int TreeView::impl::AddPicture(QStandardItem *item, const std::wstring &path, int size)
{
    if (!Changeable())
        return -1;
    if (!Tree() || m_virtualMode || IsReserved(item) || (item && !IsItem(item)))
        return -1;
    const int index = addPictureFile(path, size);
    if (index >= 0 && item)
        applyPicture(item, index);
    return index;
}

bool TreeView::impl::SetPicture(QStandardItem *item, int index)
{
    if (!Changeable())
        return false;
    // The store exists only after a picture has been added, so before that every call fails.
    if (!IsItem(item) || index < 0 || !m_pictures)
        return false;
    applyPicture(item, index);
    return true;
}

std::wstring TreeView::impl::GetItemPicturePath(QStandardItem *item)
{
    if (!IsItem(item) || !m_pictures)
        return std::wstring();
    // Pictures added from memory were stored with an empty path, so they give an empty string.
    return m_pictures->PathOf(m_pictures->ItemPicture(item));
}

} // namespace AUILib
