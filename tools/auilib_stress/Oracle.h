#pragma once

#include "Delivery.h"
#include "LastReports.h"
#include "OpenPairs.h"
#include "World.h"

#include <string>

class StressOptions;
struct Operation;

namespace AUILib {
class BaseGUIObject;
}

// What the run checks of what it is told, besides crashes: each event a
// handler receives and each step are held up against what the controls
// report, and a check that fails ends the run as a crash does (seed,
// sequence, the last calls, the replay command). The checks, by the names
// --skip takes:
//   last-report   after a step, the last current-row or selection report of
//                 each control still holds (LastReports)
//   pairs         after a step, every Changing has had its Changed and every
//                 Begin its End (OpenPairs)
//   gone-item     no event names a row or an item the control no longer holds
//                 when it is delivered, bound handlers' included
//   after-release no event but OnDestroyed reaches a handler of a control
//                 that was released
class Oracle
{
public:
    enum Check { LastReport, Pairs, GoneItem, AfterRelease };
    static const char *const kNames[];
    static const int kCount;

    static Oracle &instance();
    // Once, after the application exists.
    void setUp(const StressOptions &options);
    void sequenceStarts();

    // A handler was reached, before it acts.
    void delivered(unsigned serial, int control, const Delivery &delivery);

    // An operation of a control, run by a step or a handler.
    void operationStarts(World &world, AUILib::BaseGUIObject &control, const Operation &operation);

    // A step begins and ends; its checks wait for the events still held.
    void stepStarts(World &world);
    void stepEnds(World &world);

private:
    Oracle() = default;
    bool on(Check check) const { return !m_skipped[check]; }
    [[noreturn]] void fail(Check check, const std::string &what);
    void checkNamed(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery);
    void checkStep(World &world);

    bool m_skipped[4] = {};
    OpenPairs m_pairs;
    LastReports m_reports;
    bool m_stepCheckWaits = false;
    int m_waitedStep = -1;
};
