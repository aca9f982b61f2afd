#include "TabViewImpl.h"

#include "EnablePageWidget.h"
#include "WideText.h"

#include <QString>

namespace AUILib {

namespace {

// Up to the first NUL, as a C string would end.
std::wstring untilNul(const std::wstring &text)
{
    return text.substr(0, text.find(L'\0'));
}

} // namespace

TabView::impl::impl(TabView *owner)
    : BaseImplQt(owner)
{
    TabViewQt *tabs = MakeWidget<TabViewQt>();
    // The tab is named by its page: a report that waits names the page's index
    // when it arrives, and none once the page is gone.
    Connect(tabs, &QTabWidget::currentChanged, [this, tabs](int index) {
        FireState(&TabView::OnCurrentChanged, PageRef<QTabWidget>(tabs, index));
    });
}

TabView::impl::~impl() = default;

void TabView::impl::SetCurrentIndex(int index)
{
    auto *tabs = WidgetAs<QTabWidget>();
    // As a stacked dialog's: a page being deleted is not shown.
    if (!tabs || ShowingReachesDestruction(tabs->widget(index)))
        return;
    // Qt hides one page and shows the other, moving the focus between them.
    EventGate::Hold hold;
    tabs->setCurrentIndex(index);
}

void TabView::impl::SetTabText(int index, const std::wstring &text)
{
    if (auto *tabs = WidgetAs<QTabWidget>())
        tabs->setTabText(index, WideText::toQString(untilNul(text)));
}

std::wstring TabView::impl::GetTabText(int index) const
{
    const auto *tabs = WidgetAs<QTabWidget>();
    return tabs ? untilNul(tabs->tabText(index).toStdWString()) : std::wstring();
}

void TabView::impl::EnablePage(int index, bool enable, bool withChildren)
{
    widgetOrThrow();
    EnablePageWidget(WidgetAs<QTabWidget>()->widget(index), enable, withChildren);
}

int TabView::impl::GetCurrentIndex() const
{
    const auto *tabs = WidgetAs<QTabWidget>();
    return tabs ? tabs->currentIndex() : -1;
}

int TabView::impl::GetItemCount() const
{
    const auto *tabs = WidgetAs<QTabWidget>();
    return tabs ? tabs->count() : 0;
}

} // namespace AUILib
