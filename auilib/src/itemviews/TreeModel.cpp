#include "TreeModel.h"

#include "SortFunctionCall.h"
#include "TreePictureStore.h"
#include "VirtTreeItem.h"

#include <QIcon>
#include <QTreeView>

#include <algorithm>

namespace AUILib {

static_assert(sizeof(quintptr) >= sizeof(std::uint64_t), "an index carries a node's whole serial");

TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(new VirtTreeItem(nullptr))
    , m_view(parent)
{
    // The root itself has no index and stays out of the register; what is
    // appended to it enters.
    m_root->m_model = this;
}

TreeModel::~TreeModel()
{
    m_dropAll = true;
    delete m_root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    VirtTreeItem *node = parent.isValid() ? ItemFromIndex(parent) : m_root;
    VirtTreeItem *child = node ? node->Child(row) : nullptr;
    return child ? createIndex(row, column, static_cast<quintptr>(child->m_serial)) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    VirtTreeItem *node = ItemFromIndex(index);
    VirtTreeItem *parent = node ? node->ParentItem() : nullptr;
    if (!parent || parent == m_root)
        return QModelIndex();
    return indexOf(parent, 0);
}

QModelIndex TreeModel::indexOf(const VirtTreeItem *node, int column) const
{
    return createIndex(node->Row(), column, static_cast<quintptr>(node->m_serial));
}

void TreeModel::enter(VirtTreeItem *node)
{
    m_nodes.insert(node);
    m_bySerial.emplace(node->m_serial, node);
    ++m_arrivals;
}

void TreeModel::leave(const VirtTreeItem *node)
{
    // Every node at once (dropAll): the tables are emptied after, not node by node.
    if (m_dropAll)
        return;
    m_nodes.erase(node);
    m_bySerial.erase(node->m_serial);
    ++m_removals;
}

VirtTreeItem *TreeModel::HandOut(VirtTreeItem *node) const
{
    if (node && node->m_model == this && node != m_root) {
        m_lastFound = node;
        m_lastFoundAt = m_removals;
    }
    return node;
}

void TreeModel::removeAllNodes()
{
    ++m_removals;
    m_dropAll = true;
    m_root->RemoveChilds();
    m_dropAll = false;
    m_nodes.clear();
    m_bySerial.clear();
    m_checkedCount = 0;
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_root->ChildCount();
    VirtTreeItem *node = ItemFromIndex(parent);
    return node ? node->ChildCount() : 0;
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    VirtTreeItem *node = ItemFromIndex(index);
    if (!node)
        return QVariant();
    if (role == Qt::CheckStateRole && !m_checkMode)
        return QVariant();
    if (role == Qt::DecorationRole) {
        if (!m_pictures)
            return QVariant();
        const QIcon icon = m_pictures->Icon(node->GetIcon());
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    return node->Data(role, index.column());
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &, int role)
{
    VirtTreeItem *node = ItemFromIndex(index);
    if (role != Qt::CheckStateRole || !node)
        return false;
    const bool wasChecked = node->GetChecked();
    if (CheckSubItems(node, wasChecked ? Qt::Unchecked : Qt::Checked)) {
        node->SetCheckAll(!wasChecked);
        UpdateParentCheckbox(node->ParentItem());
    }
    Update();
    return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void TreeModel::sort(int, Qt::SortOrder)
{
    if (m_root && m_sortFunc && m_sortItem) {
        SortChildren(m_sortItem, m_sortRecursive);
        Update();
    }
}

bool TreeModel::CheckSubItems(VirtTreeItem *item, Qt::CheckState state)
{
    if (m_checkMode != 1 || !item)
        return false;
    if (item->ChildCount() > 0) {
        for (VirtTreeItem *child : item->GetChildItems())
            CheckSubItems(child, state);
        item->SetChecked(state == Qt::Checked);
        return true;
    }
    if (state == Qt::Checked) {
        if (item->GetChecked())
            return false;
        item->SetChecked(true);
        ++m_checkedCount;
        return true;
    }
    // Unchecked, and partially checked, which a leaf cannot show: either way a
    // checked leaf stops being counted.
    if (state == Qt::PartiallyChecked && !item->GetChecked())
        return true;
    if (!item->GetChecked())
        return false;
    item->SetChecked(false);
    --m_checkedCount;
    return true;
}

void TreeModel::UpdateParentCheckbox(VirtTreeItem *item)
{
    for (VirtTreeItem *node = item; node; node = node->ParentItem()) {
        bool anyChecked = false;
        bool anyUnchecked = false;
        for (VirtTreeItem *child : node->GetChildItems()) {
            // A child with children of its own is checked as soon as one of
            // them is: it counts as fully checked only with its check-all.
            const bool full = child->GetChecked() && (child->ChildCount() == 0 || child->IsCheckAll());
            if (child->GetChecked())
                anyChecked = true;
            if (!full)
                anyUnchecked = true;
            if (anyChecked && anyUnchecked)
                break;
        }
        if (node->ChildCount() == 0) {
            node->SetChecked(false);
            node->SetCheckAll(true);
        } else {
            node->SetChecked(anyChecked);
            node->SetCheckAll(!anyUnchecked);
        }
    }
}

void TreeModel::Update()
{
    emit layoutAboutToBeChanged();
    // Nodes went since the views last heard of the tree: their persistent
    // indexes go invalid (a gone node is no row), every other one follows its
    // node. Nothing went: every index still names its node's row.
    if (m_removals != m_removalsFollowed)
        followNodes();
    emit layoutChanged();
}

void TreeModel::followNodes()
{
    m_removalsFollowed = m_removals;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        VirtTreeItem *node = ItemFromIndex(index);
        after.append(node ? indexOf(node, index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
}

void TreeModel::SortChildren(VirtTreeItem *item, bool recursive)
{
    if (!item || !m_sortFunc)
        return;
    // The sort function is the caller's: it may read the tree, and it holds
    // the nodes it is handed, which it could free or give new children. So
    // every level is put in order in a copy first, before the views hear of
    // anything, and once a node has come or gone since the sort began no
    // node is handed to the function again (it may be a freed one) and the
    // order found is dropped: the tree stays as the function left it.
    // Changes through the control are refused meanwhile (SortFunctionCall.h).
    const SortFunc lessThan = m_sortFunc;
    const std::uint64_t removals = m_removals;
    const std::uint64_t arrivals = m_arrivals;
    const auto unchanged = [&] { return m_removals == removals && m_arrivals == arrivals; };
    const auto compare = [&](VirtTreeItem *left, VirtTreeItem *right) {
        if (!unchanged())
            return false;
        const SortFunctionCall running(this);
        return lessThan(left, right);
    };
    std::vector<SortedLevel> levels;
    if (!orderLevel(item, recursive, compare, unchanged, levels))
        return;
    emit layoutAboutToBeChanged();
    for (SortedLevel &level : levels) {
        for (int row = 0; row < level.order.size(); ++row)
            level.order.at(row)->SetRow(row);
        level.parent->GetChildItems() = std::move(level.order);
    }
    // Rows changed: each persistent index follows its node to its new row.
    followNodes();
    emit layoutChanged();
}

bool TreeModel::orderLevel(VirtTreeItem *item, bool recursive,
                           const std::function<bool(VirtTreeItem *, VirtTreeItem *)> &compare,
                           const std::function<bool()> &unchanged, std::vector<SortedLevel> &levels)
{
    QList<VirtTreeItem *> order = item->GetChildItems();
    if (order.isEmpty())
        return true;
    // Stable, as Qt's own sorts are: nodes the function finds equal keep
    // their order, and a function that is no strict ordering but answers
    // alike each time (a <= b, say) never leads the sort out of the level.
    order.detach();
    std::stable_sort(order.begin(), order.end(), compare);
    // Read through no node once the tree changed: it may be a freed one.
    if (!unchanged())
        return false;
    if (recursive) {
        for (VirtTreeItem *child : order) {
            if (!orderLevel(child, true, compare, unchanged, levels))
                return false;
        }
    }
    levels.push_back(SortedLevel{item, std::move(order)});
    return true;
}

void TreeModel::clear()
{
    beginResetModel();
    removeAllNodes();
    m_removalsFollowed = m_removals;
    ++m_resets;
    endResetModel();
}

void TreeModel::RemoveAllItem()
{
    removeAllNodes();
}

VirtTreeItem *TreeModel::ItemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto found = m_bySerial.find(static_cast<std::uint64_t>(index.internalId()));
    return found == m_bySerial.end() ? nullptr : found->second;
}

QModelIndex TreeModel::IndexFromItem(VirtTreeItem *item) const
{
    if (!item || item == m_root || !item->ParentItem())
        return QModelIndex();
    return indexOf(item, 0);
}

void TreeModel::CheckAllItem()
{
    for (VirtTreeItem *node : m_root->GetChildItems()) {
        CheckSubItems(node, Qt::Checked);
        node->SetCheckAll(true);
    }
    Update();
}

void TreeModel::UnCheckAllItem()
{
    for (VirtTreeItem *node : m_root->GetChildItems()) {
        CheckSubItems(node, Qt::Unchecked);
        node->SetCheckAll(false);
    }
    Update();
}

void TreeModel::SelectFirstItem() const
{
    auto *view = qobject_cast<QTreeView *>(m_view);
    if (!view || m_root->ChildCount() == 0)
        return;
    const QModelIndex first = indexOf(m_root->Child(0), 0);
    if (view->isExpanded(first))
        return;
    view->expand(first);
    if (m_root->Child(0)->ChildCount() > 0)
        view->setCurrentIndex(indexOf(m_root->Child(0)->Child(0), 0));
}

} // namespace AUILib
