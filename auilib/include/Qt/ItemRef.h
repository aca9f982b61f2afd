#pragma once

#include "OwnerRef.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace AUILib {

// The one way to hold an item of a control's model across anything that may
// run a handler, and the one way an event names an item: by identity, never by
// a pointer compared after a handler ran or a row number kept from before. It
// follows its item through Qt's insertions, removals, moves and sorts (Qt's
// persistent index does the following), reads as gone once the item is gone,
// and then reads the item as it is now: its current row, or the model's
// object for it. `Read` turns the index into what an event hands out.
//
// Cheap while unheld: a plain index until Hold() is called (Fire holds the
// events it has to keep waiting), so an event delivered at once costs no
// persistent index.
template <class T>
class ItemRef
{
public:
    using Read = T (*)(const QModelIndex &);

    ItemRef() = default;
    ItemRef(const QModelIndex &index, Read read)
        : m_index(index)
        , m_read(read)
    {
    }
    // No item: always there, read as a null pointer (a drop on no item, say).
    static ItemRef None()
    {
        static_assert(std::is_pointer_v<T>, "only a pointer reads as no item");
        ItemRef none;
        none.m_none = true;
        return none;
    }

    // From here on the item is followed through changes of its model.
    ItemRef &Hold()
    {
        if (!m_held) {
            m_persistent = m_index;
            m_index = QModelIndex();
            m_held = true;
        }
        return *this;
    }
    // Whether the item is still there. An item read through a pointer is
    // gone also once the model reads its index as none (a virtual node taken
    // out before the model was told).
    bool IsThere() const
    {
        if (m_none)
            return true;
        const QModelIndex index = Index();
        if constexpr (std::is_pointer_v<T>)
            return index.isValid() && m_read(index) != nullptr;
        else
            return index.isValid();
    }
    // The item as it is now; only while IsThere.
    T Get() const { return m_none ? T() : m_read(Index()); }
    // The item's index now; invalid once it is gone.
    QModelIndex Index() const { return m_held ? QModelIndex(m_persistent) : m_index; }
    int Row() const { return Index().row(); }

private:
    QModelIndex m_index;
    QPersistentModelIndex m_persistent;
    Read m_read = nullptr;
    bool m_held = false;
    bool m_none = false;
};

// A row, reported under its current number.
inline ItemRef<int> RowRef(const QModelIndex &index)
{
    return ItemRef<int>(index, [](const QModelIndex &at) { return at.row(); });
}

// Several items named by one event (the rows a drop moved, say), each by
// identity: read as those still there, in their order. The list is handed to
// the handlers as a list they may change, as the event's signature asks.
template <class T>
class ItemsRef
{
public:
    ItemsRef() = default;
    explicit ItemsRef(std::vector<ItemRef<T>> items)
        : m_items(std::move(items))
    {
    }
    ItemsRef &Hold()
    {
        for (ItemRef<T> &item : m_items)
            item.Hold();
        return *this;
    }
    // The items still there, read now.
    std::vector<T> &Get()
    {
        m_read.clear();
        for (const ItemRef<T> &item : m_items) {
            if (item.IsThere())
                m_read.push_back(item.Get());
        }
        return m_read;
    }

private:
    std::vector<ItemRef<T>> m_items;
    std::vector<T> m_read;
};

// A public control (an editor a view made, say) named by an event: there as
// long as the control lives; null stands for no control and is always there.
template <class T>
class ControlRef
{
public:
    explicit ControlRef(T *control)
        : m_control(control)
        , m_none(control == nullptr)
    {
    }
    bool IsThere() const { return m_none || m_control.get() != nullptr; }
    T *Get() const { return m_control.get(); }

private:
    OwnerRef<T> m_control;
    bool m_none;
};

// A page of a widget that holds pages by index (a tab widget, a stack), named by
// an event: there while the page is still one of its holder's, read as its index
// there then. No page (index -1) is always there and reads -1.
template <class Holder>
class PageRef
{
public:
    PageRef(Holder *holder, int index)
        : m_holder(holder)
        , m_page(holder ? holder->widget(index) : nullptr)
        , m_none(m_page.isNull())
    {
    }
    bool IsThere() const { return m_none || Get() >= 0; }
    int Get() const { return m_none || !m_holder || !m_page ? -1 : m_holder->indexOf(m_page); }

private:
    QPointer<Holder> m_holder;
    QPointer<QWidget> m_page;
    bool m_none;
};

namespace detail {

template <class V>
struct IsRef : std::false_type
{
};
template <class T>
struct IsRef<ItemRef<T>> : std::true_type
{
};
template <class T>
struct IsRef<ControlRef<T>> : std::true_type
{
};
template <class H>
struct IsRef<PageRef<H>> : std::true_type
{
};
template <class T>
struct IsRef<ItemsRef<T>> : std::true_type
{
};

// How an event's value is kept while the event waits, asked whether it is
// still there and handed to the handlers: plain values as they are, items and
// controls by identity. `Identity` tells an item apart from every other
// (a report of one item's state is about that item): a number by itself, an
// item read as a pointer by the pointer, a row by its index, which the
// caller makes persistent to follow the row.
template <class V>
struct EventValue
{
    template <class U>
    static U &&Keep(U &&value)
    {
        return std::forward<U>(value);
    }
    static bool IsThere(const V &) { return true; }
    template <class U>
    static U &&Get(U &&value)
    {
        return std::forward<U>(value);
    }
    static std::pair<std::uintptr_t, QModelIndex> Identity(const V &value)
    {
        static_assert(std::is_integral_v<V>, "an item is named by a number or by an ItemRef");
        return {static_cast<std::uintptr_t>(value), QModelIndex()};
    }
};
template <class T>
struct EventValue<ItemRef<T>>
{
    static ItemRef<T> Keep(ItemRef<T> value) { return std::move(value.Hold()); }
    static bool IsThere(const ItemRef<T> &value) { return value.IsThere(); }
    static T Get(const ItemRef<T> &value) { return value.Get(); }
    static std::pair<std::uintptr_t, QModelIndex> Identity(const ItemRef<T> &value)
    {
        if constexpr (std::is_pointer_v<T>)
            return {reinterpret_cast<std::uintptr_t>(value.Get()), QModelIndex()};
        else
            return {0, value.Index()};
    }
};
template <class T>
struct EventValue<ControlRef<T>>
{
    static ControlRef<T> Keep(ControlRef<T> value) { return value; }
    static bool IsThere(const ControlRef<T> &value) { return value.IsThere(); }
    static T *Get(const ControlRef<T> &value) { return value.Get(); }
};
template <class T>
struct EventValue<ItemsRef<T>>
{
    static ItemsRef<T> Keep(ItemsRef<T> value) { return std::move(value.Hold()); }
    static bool IsThere(const ItemsRef<T> &) { return true; }
    static std::vector<T> &Get(ItemsRef<T> &value) { return value.Get(); }
};
template <class H>
struct EventValue<PageRef<H>>
{
    static PageRef<H> Keep(PageRef<H> value) { return value; }
    static bool IsThere(const PageRef<H> &value) { return value.IsThere(); }
    static int Get(const PageRef<H> &value) { return value.Get(); }
};

} // namespace detail

} // namespace AUILib
