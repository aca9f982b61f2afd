#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Calls `call` from an event filter of the caller's own on `watched`, at each
// event of `type`, inside Qt's delivery of it.
class FilterCall : public QObject
{
public:
    FilterCall(QObject *watched, QEvent::Type type, std::function<void()> call)
        : m_type(type)
        , m_call(std::move(call))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_call();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_call;
};
