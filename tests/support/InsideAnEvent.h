#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <utility>

// Runs a call from inside an event Qt delivers to a widget, where a pass of
// Qt's runs (a layout pass, a window system report): what the gate holds
// there waits until the event loop, or the next call made outside every
// event. A widget, never shown: a plain object's event is a slot's, the
// caller's own code, which Qt is not in the middle of.
class InsideAnEvent : public QWidget
{
public:
    explicit InsideAnEvent(std::function<void()> call)
        : m_call(std::move(call))
    {
    }

    // Sends the event that runs the call.
    void run()
    {
        QEvent inside(QEvent::User);
        QCoreApplication::sendEvent(this, &inside);
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QWidget::event(event);
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};
