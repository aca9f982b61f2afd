/*
 * Backs a group box with a QGroupBox made in the constructor. The title it shows is cut to
 * kLongestShownTitle characters, and a longer title is kept whole in m_longTitle so that GetText
 * can return all of it. Show also repaints the box's parent, or the box itself when it has none.
 */
#include "GroupBoxImpl.h"

#include "WideText.h"

#include <QString>

namespace AUILib {

GroupBox::impl::impl(GroupBox *owner)
    : BaseImplQt(owner)
{
    MakeWidget<GroupBoxQt>();
}

GroupBox::impl::~impl() = default;

void GroupBox::impl::Show(bool show, bool)
{
    QWidget *box = widgetOrThrow();
    box->setVisible(show);
    // With a parent, the parent repaints over a rectangle of the box's size from its origin;
    // without one, the box repaints itself.
    QWidget *target = box->parentWidget() ? box->parentWidget() : box;
    target->repaint(0, 0, box->width(), box->height());
}

void GroupBox::impl::SetText(const std::wstring &text)
{
    auto *box = WidgetAs<QGroupBox>();
    if (!box)
        return;
    const std::size_t longest = kLongestShownTitle;
    // m_longTitle is cleared whenever the new title fits, so an earlier long title is never
    // returned for a short one. For example, a title five characters past the limit shows only its
    // first kLongestShownTitle characters and is stored whole.
    m_longTitle = text.size() > longest ? text : std::wstring();
    box->setTitle(WideText::toQString(text.substr(0, longest)));
}

std::wstring GroupBox::impl::GetText() const
{
    const auto *box = WidgetAs<QGroupBox>();
    if (!box)
        return std::wstring();
    const std::wstring shown = box->title().toStdWString();
    // The stored title is returned only while the shown title still equals its first
    // kLongestShownTitle characters. If the title was changed on the widget directly, the shown
    // title is returned instead.
    if (!m_longTitle.empty() && m_longTitle.compare(0, kLongestShownTitle, shown) == 0)
        return m_longTitle;
    return shown;
}

} // namespace AUILib
