/*
 * A QLabel that turns Qt events into markup rebuilds through its owner's HyperLinkElementImpl.
 * Enter shows the hover colour with an underline. Leave, and a paint after a rebuild request,
 * return to the resting colour. Show restarts at the link colour, a mouse press marks the link
 * visited, and a shortcut activates it. The impl is looked up anew for each event; with no owner,
 * events go straight to QLabel.
 */
#include "HyperLinkElementQt.h"

#include "EventGate.h"
#include "HyperLinkElement.h"
#include "HyperLinkElementImpl.h"
#include "InputHold.h"

#include <QEvent>

#include <memory>
#include <optional>

namespace AUILib {

HyperLinkElementQt::HyperLinkElementQt(HyperLinkElement *owner, QWidget *parent)
    : QLabel(parent)
    , m_owner(owner)
{
}

bool HyperLinkElementQt::event(QEvent *event)
{
    HyperLinkElement *owner = m_owner.get();
    // The cast relies on the owner's impl being a HyperLinkElementImpl.
    const auto impl = owner ? std::static_pointer_cast<HyperLinkElementImpl>(owner->GetBaseImpl()) : nullptr;
    if (impl) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            owner->SetVisited(true);
            break;
        case QEvent::Enter:
            impl->BuildLink(impl->GetHoverColor(), true);
            m_mouseOver = true;
            break;
        case QEvent::Leave:
            impl->BuildLink(impl->RestingColor(), impl->GetUnderline());
            m_mouseOver = false;
            break;
        case QEvent::Paint:
            // m_rebuild is set by rebuildAndRepaint and cleared here, so each request rebuilds
            // once, using the colour that matches m_mouseOver.
            if (m_rebuild) {
                if (m_mouseOver)
                    impl->BuildLink(impl->GetHoverColor(), true);
                else
                    impl->BuildLink(impl->RestingColor(), impl->GetUnderline());
                m_rebuild = false;
            }
            break;
        case QEvent::Show:
            // Shown anew, a visited link starts in the link colour again.
            impl->BuildLink(impl->GetLinkColor(), impl->GetUnderline());
            break;
        case QEvent::Shortcut:
            impl->Activate();
            break;
        default:
            break;
        }
    }
    // Qt drags selected text from inside a move, in a loop of its own.
    std::optional<EventGate::Hold> drag;
    if (InputHold::MayStartADrag(event))
        drag.emplace();
    return QLabel::event(event);
}

} // namespace AUILib
