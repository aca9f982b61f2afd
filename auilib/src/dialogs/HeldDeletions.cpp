/*
 * Holds back the deferred deletion of widgets and windows that existed when it was built, for as
 * long as it lives. The constructor records every widget and window and installs an
 * application-wide filter. The filter swallows each DeferredDelete aimed at a recorded object and
 * keeps a guarded pointer to it. The destructor removes the filter and posts deleteLater again for
 * each held object still alive.
 */
#include "HeldDeletions.h"

#include "BaseImplQt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace AUILib {

HeldDeletions::HeldDeletions(QWidget *window)
    : m_window(window)
{
    const QWidgetList widgets = QApplication::allWidgets();
    const QWindowList windows = QGuiApplication::allWindows();
    m_there.reserve(static_cast<std::size_t>(widgets.size() + windows.size()));
    m_there.insert(widgets.begin(), widgets.end());
    m_there.insert(windows.begin(), windows.end());
    // Filters run newest first: a run inside another takes what it holds
    // before the one further out is asked.
    QCoreApplication::instance()->installEventFilter(this);
}

HeldDeletions::~HeldDeletions()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // Held objects deleted directly meanwhile are null here and are skipped.
    for (const QPointer<QObject> &object : m_held) {
        if (object)
            object->deleteLater();
    }
}

bool HeldDeletions::eventFilter(QObject *watched, QEvent *event)
{
    // Objects made after construction, and objects that are neither widget nor window, are deleted
    // as usual.
    if (event->type() != QEvent::DeferredDelete || watched == this ||
        !(watched->isWidgetType() || watched->isWindowType()) || m_there.count(watched) == 0)
        return false;
    m_held.emplace_back(watched);
    if (m_window && watched->isWidgetType() && BaseImplQt::WouldOwnItself(static_cast<QWidget *>(watched), m_window))
        m_window->hide();
    return true;
}

} // namespace AUILib
