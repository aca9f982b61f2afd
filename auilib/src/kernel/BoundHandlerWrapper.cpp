#include "BoundHandlerWrapper.h"

#include "AUILibLogger.h"
#include "BaseGUIObject.h"
#include "BaseImpl.h"
#include "EventGate.h"
#include "EventSignal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <exception>
#include <mutex>

namespace AUILib {

namespace {

// Runs every deferred handler as it reaches its widget, before any widget's own
// filters: a control outside a built dialog gets its handlers too, and no
// second filter can run one again.
class DeferredDispatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != BoundHandlerWrapper::kType)
            return QObject::eventFilter(watched, event);
        static_cast<BoundHandlerWrapper *>(event)->Run();
        return true;
    }
};

std::mutex g_dispatcherLock;
QPointer<DeferredDispatcher> g_dispatcher;

} // namespace

BoundHandlerWrapper::BoundHandlerWrapper(std::weak_ptr<BaseImpl> receiver, std::function<void()> handler)
    : QEvent(kType)
    , m_receiver(std::move(receiver))
    , m_handler(std::move(handler))
{
}

BoundHandlerWrapper::~BoundHandlerWrapper() = default;

namespace {

// The receiver may have been destroyed while the call waited; its handler
// would then reach into a dead control.
void runFor(const std::weak_ptr<BaseImpl> &receiver, const std::function<void()> &handler)
{
    if (!receiver.expired())
        detail::CallGuarded(handler);
}

} // namespace

void BoundHandlerWrapper::Run()
{
    std::function<void()> handler;
    handler.swap(m_handler);
    if (!handler || m_receiver.expired())
        return;
    // Whatever event loop takes the event runs it, one that Qt runs inside a
    // change of its own too (a drag, which the list holds the gate around):
    // there it waits in the gate with the events held, and is asked again
    // when it goes out. With something waiting it is handed straight to the
    // gate, which gives it its place before anything that waited runs:
    // asking first whether it runs at once may end a pass's hold and run what
    // waited, and a nested loop there would take a call posted after this one
    // ahead of it. With nothing waiting, ending a hold runs nothing.
    if (EventGate::Waiting() == 0 && !EventGate::Holding()) {
        runFor(m_receiver, handler);
        return;
    }
    EventGate::Deliver([receiver = m_receiver, handler = std::move(handler)] { runFor(receiver, handler); });
}

void EnsureDeferredDispatch()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    std::lock_guard<std::mutex> lock(g_dispatcherLock);
    if (g_dispatcher)
        return;
    if (QThread::currentThread() != app->thread()) {
        // Queued to the GUI thread ahead of the handler's own event, so it is in
        // place before that event is delivered.
        QMetaObject::invokeMethod(app, [] { EnsureDeferredDispatch(); }, Qt::QueuedConnection);
        return;
    }
    g_dispatcher = new DeferredDispatcher(app);
    app->installEventFilter(g_dispatcher);
}

namespace detail {

std::weak_ptr<BaseImpl> ReceiverImpl(BaseGUIObject *receiver)
{
    if (!receiver)
        return {};
    return receiver->GetBaseImpl();
}

void PostBoundHandler(const std::weak_ptr<BaseImpl> &receiver, std::function<void()> call)
{
    const std::shared_ptr<BaseImpl> impl = receiver.lock();
    if (!impl)
        return;
    QWidget *widget = impl->GetWidget();
    if (!widget)
        return;
    EnsureDeferredDispatch();
    QCoreApplication::postEvent(widget, new BoundHandlerWrapper(receiver, std::move(call)), Qt::NormalEventPriority);
}

void ReportHandlerFailure(const std::exception *error)
{
    if (error)
        AUILibLogger::GetInstance().LogException(*error);
    else
        AUILibLogger::GetInstance().LogException(std::wstring(L"unknown exception in an event handler"));
}

} // namespace detail

} // namespace AUILib
