#pragma once

#include "AUITypes.h"
#include "Delivery.h"
#include "EventMeanings.h"

#include <QPersistentModelIndex>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One delivery to one of the run's handlers, as the order checks take it:
// the control's index in the world, the level of handler calls under way
// around it (the subscribers of one firing share it), and what it names,
// followed by identity.
struct Heard
{
    int control = -1;
    AUILib::ControlKind kind = AUILib::ControlKindOther;
    const Delivery *delivery = nullptr;
    int level = 0;
    // A row or an item it names, by identity (a list box's or combo box's
    // row, a tree's item); `follows` is false where it names something the
    // run does not follow (a tab, a virtual item) or nothing at all.
    bool names = false;
    bool follows = false;
    QPersistentModelIndex item;
    // A report of the control's whole selection (a single selection) as
    // well as of its item, which any newer report of the whole selection
    // replaces, whichever row it names.
    bool whole = false;
    // No delivery waited behind it (EventGate::Waiting): everything raised
    // before it has gone out.
    bool nothingWaits = true;
};

// One firing of an event of a control to its direct subscribers, as the run
// sees it: begun when its first direct subscriber is reached, and whole once
// a delivery at its level or below comes that is not its own, or the step
// ends (nothing of it can reach anyone after that: the subscribers of one
// firing are called one after another, whatever their handlers set off is
// delivered one level deeper, and so is the rest of the firing when the
// gate hands it on from inside a handler's call).
struct Emission
{
    long long seq = 0; // in the order firings reached their first subscriber
    int control = -1;
    AUILib::ControlKind kind = AUILib::ControlKindOther;
    std::string event;
    std::string text; // as the first subscriber was told it
    int level = 0;
    EventMeanings::Told told = EventMeanings::Told::News;
    std::string state; // the state a report tells (EventMeanings::stateOf)
    bool names = false;
    bool follows = false;
    QPersistentModelIndex item;
    bool whole = false;
    // A handler switched the control between a single and a multiple
    // selection since this one may have been raised: whether it was given
    // as a report of the whole selection or of its item is not known.
    bool wholeUnsure = false;
    // The newest firing before this one that began while no delivery
    // waited: this one was not waiting then, so it was raised after that
    // one began, and so was every report raised after it. A firing that
    // waited may begin after newer ones went out (a handler of an older one
    // raised them).
    long long after = 0;
    int directs = 0;           // the event's direct subscribers
    std::vector<int> reached;  // their places that heard it, 0 first
    bool heardBy(int place) const { return std::find(reached.begin(), reached.end(), place) != reached.end(); }
    // Its later subscribers cannot be told from those of another firing of
    // the event paused at the same place: who heard it is not known.
    bool unsure = false;
};

// What the order checks ask of the controls when they judge, by index.
struct ControlsNow
{
    // The control is there and can be told anything: not released, its widget there.
    std::function<bool(int control)> askable;
    std::function<std::string(int control)> name;
    // The row or item a firing named, as it is now ("row 2 now, selected").
    std::function<std::string(const Emission &emission)> describe;
};

// Who listens to what, and which firing each direct delivery belongs to.
// Every firing the run sees reaches its first direct subscriber (it is asked
// nothing before it, and the run subscribes no handler that could be left
// out), so the firings are numbered there; a later subscriber's delivery at
// the same level, of the same event, in a later place, is one of the same
// firing.
class Emissions
{
public:
    void clear();

    // One of the handlers of an event, as subscribed.
    struct Listener
    {
        bool bound = false;
        std::string label; // as the handler traces it: "h2 oracle"
    };
    // The handlers of one event of a control, in the order subscribed. A
    // handler's place in that list is its party: the run's handlers of
    // different events of a control at one place stand for one caller
    // (Delivery::party).
    void subscribed(int control, const std::string &event, std::vector<Listener> listeners);
    // Whether the party listens to the event, and whether bound; false for
    // a party or an event it does not know.
    bool listens(int control, const std::string &event, int party) const;
    bool bound(int control, const std::string &event, int party) const;
    int directs(int control, const std::string &event) const;
    // The party's place among the event's direct subscribers; -1 for a
    // bound one or one it does not know.
    int placeOf(int control, const std::string &event, int party) const;
    // The label of the direct subscriber at `place`.
    std::string labelOf(int control, const std::string &event, int place) const;

    using Done = std::function<void(const Emission &)>;
    // A direct delivery: every firing it shows to be whole goes to `done`
    // first, innermost first; then the firing it belongs to, null where the
    // run cannot tell (a later place with no first one seen, or two firings
    // it may belong to).
    Emission *delivered(const Heard &heard, const Done &done);
    // Every firing at `level` or deeper is whole: the handlers under way
    // around them have returned.
    void finish(int level, const Done &done);

    // The firings of the control that may have been raised after it and
    // went out before it was whole: those begun since its `after`, but
    // itself; those of them that are whole with the places they reached.
    // News are not kept.
    std::vector<const Emission *> since(const Emission &emission) const;
    // The firings under way, outermost first.
    const std::vector<Emission> &underWay() const { return m_open; }
    // A call switches the control between a single and a multiple selection.
    void modeSwitched(int control);

private:
    void complete(int level, const Heard *own, const Done &done);
    // Drops the firings no firing under way or to come can be raised before.
    void trim();

    const Listener *listener(int control, const std::string &event, int party) const;

    std::map<std::pair<int, std::string>, std::vector<Listener>> m_listeners;
    long long m_seq = 0;
    long long m_quiet = 0; // the newest firing begun while nothing waited
    std::map<int, long long> m_switched; // by control: the firings begun before its last switch of modes
    std::vector<Emission> m_open;
    // The firings begun that a firing under way or to come may have been
    // raised before: for its judgement.
    std::vector<Emission> m_begun;
};
