#pragma once

#include "Delivery.h"
#include "World.h"

#include <string>

class StressOptions;

namespace AUILib {
class BaseGUIObject;
}

// What the run checks of what it is told, besides crashes: each event a
// handler receives is held up against what its control reports, and a check
// that fails ends the run as a crash does (seed, sequence, the last calls,
// the replay command). The checks, by the names --skip takes:
//   gone-item     no event names a row or an item the control no longer holds
//                 when it is delivered, bound handlers' included
//   after-release no event but OnDestroyed reaches a handler of a control
//                 that was released
class Oracle
{
public:
    enum Check { GoneItem, AfterRelease };
    static const char *const kNames[];
    static const int kCount;

    static Oracle &instance();
    // Once, after the application exists.
    void setUp(const StressOptions &options);

    // A handler was reached, before it acts.
    void delivered(unsigned serial, int control, const Delivery &delivery);

private:
    Oracle() = default;
    bool on(Check check) const { return !m_skipped[check]; }
    [[noreturn]] void fail(Check check, const std::string &what);
    void checkNamed(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery);

    bool m_skipped[2] = {};
};
