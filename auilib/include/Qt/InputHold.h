#pragma once

#include "EventGate.h"

#include <optional>

class QEvent;
class QMenu;
class QPoint;

namespace AUILib {

// Qt's text, number and date fields go on with themselves after they
// reported a change the user made (a typed key, composed or dropped text, a
// wheel turn, a press on a step arrow or its repeat): what the change raises
// waits until Qt's handling of the event is done, so that a handler may
// delete the window holding the field. The event bridge's procedures have
// had the event before, unheld: they may still consume it.
class InputHold
{
public:
    // Holds for the events above; for any other, nothing.
    explicit InputHold(const QEvent *event);

    // Pops up a field's own edit menu at `at` (global), as Qt does: it goes
    // once closed. Qt runs a chosen entry from inside the menu's handling of
    // the press that chose it, once it has hidden the menu: what the entry's
    // change raises waits until Qt is done with that press, since a handler
    // that deletes the window takes the menu, the field's child, with it.
    // A null menu shows nothing.
    static void PopUp(QMenu *menu, const QPoint &at);

private:
    std::optional<EventGate::Hold> m_hold;
};

} // namespace AUILib
