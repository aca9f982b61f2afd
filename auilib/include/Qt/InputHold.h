#pragma once

#include "EventGate.h"

#include <optional>

class QEvent;

namespace AUILib {

// Qt's text, number and date fields go on with themselves after they
// reported a change the user made (a typed key, composed or dropped text, a
// wheel turn, a press on a step arrow or its repeat, a drag of its text, an
// entry of the edit menu a spin or date field runs itself): what the change
// raises waits until Qt's handling of the event is done, so that a handler
// may delete the window holding the field. The event bridge's procedures have
// had the event before, unheld: they may still consume it.
class InputHold
{
public:
    // Holds for the events above; for any other, nothing.
    explicit InputHold(const QEvent *event);

    // Whether Qt may start a drag of selected text from inside `event` (a
    // move with a button down), running its drag loop there: a label with
    // selectable text holds the gate around it, as a field does.
    static bool MayStartADrag(const QEvent *event);

private:
    std::optional<EventGate::Hold> m_hold;
};

} // namespace AUILib
