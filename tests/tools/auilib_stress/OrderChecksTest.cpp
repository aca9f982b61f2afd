// The random caller's order checks, fed what a list box's subscribers were
// told as the run's handlers tell it: the order a header promises holds for
// every subscriber, a later one may miss a report only when a newer one of
// the same state (the same row, by identity) went out or what it named is
// gone, and what the rule allows (B B E E, a report replaced, a bound
// subscriber hearing later) is no fault.
#include "Emissions.h"
#include "OrderChecks.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const kRow = "OnItemSelectionChanged";
const char *const kSelection = "OnSelectionChanged";
const char *const kBegin = "OnSelectionBegin";
const char *const kEnd = "OnSelectionEnd";
// These two names are no events. hear() treats them as actions: one on the model, one on the
// checks.
const char *const kDelete = "delete";
const char *const kSwitch = "switch";

// One handler call of the list's: `party` is h1 (0) or h2 (1), `place` its
// place among the event's direct subscribers (-1 bound), `level` the handler
// calls under way around it. A row is named by its number then; `whole`
// says the list had a single selection when its first subscriber heard it.
// "delete" removes the row instead, "switch" is a call that switches the
// list between a single and a multiple selection.
struct HeardLine
{
    // An event name, or kDelete or kSwitch.
    const char *event;
    int party = 0;
    int place = 0;
    int level = 0;
    // -1 for a report that names no row. hear() then gives the delivery no item.
    int row = -1;
    bool waits = false; // deliveries waited behind it
    bool whole = false;
};

struct OrderCase
{
    const char *what;
    bool h2Bound;                // h2 listens bound to every event
    std::vector<HeardLine> heard;
    const char *fault;           // a part of the fault's text; null for none
};

// A list box a, b, c, d (control 0) whose every event has two handlers, h1
// and h2, in that order, judged by the checks the run makes.
class OrderRun
{
public:
    // The members are initialised in declaration order, so the model exists before the checks do.
    // The checks get a ControlsNow that calls control 0 askable and names it ListBox#0, and every
    // fault they report goes to note().
    explicit OrderRun(bool h2Bound)
        : m_model(4, 1)
        , m_checks(controlsNow(), [this](OrderChecks::Check, const std::string &what) { note(what); })
    {
        // Rows 0 to 3 hold a to d, so the row numbers in the cases map to letters: row 3 is d.
        for (int row = 0; row < 4; ++row)
            m_model.setItem(row, new QStandardItem(QString(QChar('a' + row))));
        // Subscribes h1 and then h2 to each of the four events on control 0. When h2Bound is set,
        // h2 is bound, and its lines in a case carry place -1.
        for (const char *event : {kRow, kSelection, kBegin, kEnd})
            m_checks.subscribed(0, event, {{false, "h1"}, {h2Bound, h2Bound ? "h2 bound" : "h2"}});
    }

    void hear(const HeardLine &one)
    {
        // The row is removed from the model directly. A persistent index on it becomes invalid,
        // and indexes on the rows below it move up one. After row 0 goes, for example, d's index
        // says row 2.
        if (std::string(one.event) == kDelete) {
            m_model.removeRow(one.row);
            return;
        }
        // A switch delivers nothing. It only tells the checks that control 0 changed between
        // single and multiple selection.
        if (std::string(one.event) == kSwitch) {
            m_checks.modeSwitched(0);
            return;
        }
        Delivery delivery;
        delivery.event = one.event;
        // Builds text such as "OnItemSelectionChanged(1) h1", or "OnSelectionChanged() h2" for a
        // line with no row. The fault texts the cases look for quote this form.
        delivery.text = std::string(one.event) + "(" + (one.row >= 0 ? std::to_string(one.row) : "") + ") h" +
                        std::to_string(one.party + 1);
        // A negative place marks the delivery as bound. The place itself is still passed on.
        delivery.bound = one.place < 0;
        delivery.place = one.place;
        delivery.party = one.party;
        Heard heard;
        heard.control = 0;
        heard.kind = AUILib::ControlKindListBox;
        // Points at the local delivery, which ends when this call returns.
        heard.delivery = &delivery;
        heard.level = one.level;
        // The inverse of the line's waits flag.
        heard.nothingWaits = !one.waits;
        heard.whole = one.whole;
        // Only a line with a row names and follows an item. The index is persistent, so it tracks
        // its row through later deletions, and the describe callback then reports the row the item
        // has moved to.
        if (one.row >= 0) {
            heard.names = heard.follows = true;
            heard.item = QPersistentModelIndex(m_model.index(one.row, 0));
        }
        m_checks.delivered(heard);
    }

    // The step is over.
    void end()
    {
        // Ends control 0's firings and then the step. The faults for an opening never closed are
        // expected only once this has run.
        m_checks.firingsOver(0);
        m_checks.stepOver();
    }

    // The first fault noted, or empty when none was.
    const std::string &fault() const { return m_fault; }

private:
    static ControlsNow controlsNow()
    {
        ControlsNow now;
        now.askable = [](int) { return true; };
        now.name = [](int) { return std::string("ListBox#0"); };
        // Describes an emission by its item's current row number, not the row it had when
        // reported.
        now.describe = [](const Emission &emission) { return "row " + std::to_string(emission.item.row()); };
        return now;
    }
    void note(const std::string &fault)
    {
        // Keeps only the first fault. A case is then matched against the earliest fault, and
        // faults that follow from it are ignored.
        if (m_fault.empty())
            m_fault = fault;
    }

    QStandardItemModel m_model;
    OrderChecks m_checks;
    std::string m_fault;
};

// Gives each case a fresh OrderRun. A case that names a fault passes when that text is part of the
// first fault. A case that names none passes only when no fault was noted.
void runCases(const std::vector<OrderCase> &cases)
{
    for (const OrderCase &c : cases) {
        OrderRun run(c.h2Bound);
        for (const HeardLine &one : c.heard)
            run.hear(one);
        run.end();
        if (c.fault)
            EXPECT_NE(run.fault().find(c.fault), std::string::npos) << c.what << ": " << run.fault();
        else
            EXPECT_EQ(run.fault(), "") << c.what;
    }
}

// In these lines the fields run event, party, place, level, row, waits, whole. A row report and
// the selection report after it must reach h2 in that order, even when one arrives inside the
// other's delivery. A bound h2 must also hear the reports in the order they went out.
TEST(OrderChecks, ARowsReportComesBeforeTheSelectionsReportThatFollowedIt)
{
    runCases({
        {"row 1, selection, to both in turn", false,
         {{kRow, 0, 0, 0, 1}, {kRow, 1, 1, 0, 1}, {kSelection, 0, 0, 0}, {kSelection, 1, 1, 0}}, nullptr},
        {"h1 changes the selection: h2 hears the newer change first and not the older selection report", false,
         {{kRow, 0, 0, 0, 1, true},
          {kRow, 0, 0, 1, 2, true}, {kRow, 1, 1, 1, 2, true}, {kSelection, 0, 0, 1, -1, true},
          {kSelection, 1, 1, 1, -1, true},
          {kRow, 1, 1, 0, 1, true}, {kSelection, 0, 0, 0}},
         nullptr},
        {"the selection report that followed row 1 reaches h2 inside row 1's delivery, before it", false,
         {{kRow, 0, 0, 0, 1, true}, {kSelection, 0, 0, 1}, {kSelection, 1, 1, 1}, {kRow, 1, 1, 0, 1}},
         "heard OnSelectionChanged() before OnItemSelectionChanged(1)"},
        {"bound: row, selection, row, selection", true,
         {{kRow, 0, 0, 0, 1}, {kSelection, 0, 0, 0}, {kRow, 0, 0, 0, 2}, {kSelection, 0, 0, 0},
          {kRow, 1, -1, 0, 1}, {kSelection, 1, -1, 0}, {kRow, 1, -1, 0, 2}, {kSelection, 1, -1, 0}},
         nullptr},
        {"bound: a change inside a row's delivery comes before that row's selection report", true,
         {{kRow, 0, 0, 0, 1}, {kRow, 0, 0, 1, 2}, {kSelection, 0, 0, 1}, {kSelection, 0, 0, 0},
          {kRow, 1, -1, 0, 1}, {kRow, 1, -1, 0, 2}, {kSelection, 1, -1, 0}, {kSelection, 1, -1, 0}},
         nullptr},
        {"bound: a row that went is not told", true,
         {{kRow, 0, 0, 0, 1}, {kSelection, 0, 0, 0}, {kDelete, 0, 0, 0, 1}, {kSelection, 1, -1, 0}}, nullptr},
        {"bound: the next row's report before the selection report that went out first", true,
         {{kRow, 0, 0, 0, 1}, {kSelection, 0, 0, 0}, {kRow, 0, 0, 0, 2}, {kSelection, 0, 0, 0},
          {kRow, 1, -1, 0, 1}, {kRow, 1, -1, 0, 2}, {kSelection, 1, -1, 0}},
         "heard OnItemSelectionChanged(2) before OnSelectionChanged(), which went out to it first"},
    });
}

// B stands for OnSelectionBegin and E for OnSelectionEnd. A line at level 1 is heard inside a
// level-0 call. Where h1 hears the close inside the opening's call, no opening is left open on the
// control, so telling h2 the opening afterwards is more than the control has (0).
TEST(OrderChecks, EveryCloseASubscriberHearsFollowsAnOpeningItHeard)
{
    runCases({
        {"B E", false, {{kBegin, 0, 0, 0}, {kBegin, 1, 1, 0}, {kEnd, 0, 0, 0}, {kEnd, 1, 1, 0}}, nullptr},
        {"h2 opens a change inside one: B B E E", false,
         {{kBegin, 0, 0, 0}, {kBegin, 1, 1, 0}, {kBegin, 0, 0, 1}, {kBegin, 1, 1, 1}, {kEnd, 0, 0, 1},
          {kEnd, 1, 1, 1}, {kEnd, 0, 0, 0}, {kEnd, 1, 1, 0}},
         nullptr},
        {"h1 opens and closes a change inside one; h2 is told neither the older opening nor its close", false,
         {{kBegin, 0, 0, 0}, {kBegin, 0, 0, 1}, {kBegin, 1, 1, 1}, {kEnd, 0, 0, 1}, {kEnd, 1, 1, 1},
          {kEnd, 0, 0, 0}},
         nullptr},
        {"... but told the older close: B E E", false,
         {{kBegin, 0, 0, 0}, {kBegin, 0, 0, 1}, {kBegin, 1, 1, 1}, {kEnd, 0, 0, 1}, {kEnd, 1, 1, 1},
          {kEnd, 0, 0, 0}, {kEnd, 1, 1, 0}},
         "heard OnSelectionEnd() with no OnSelectionBegin open"},
        {"h1 opens a change inside the close's delivery, before h2 heard the close: B B E E", false,
         {{kBegin, 0, 0, 0}, {kBegin, 1, 1, 0}, {kEnd, 0, 0, 0}, {kBegin, 0, 0, 1}, {kBegin, 1, 1, 1}, {kEnd, 0, 0, 1},
          {kEnd, 1, 1, 1}, {kEnd, 1, 1, 0}},
         nullptr},
        {"an opening told after the control closed it", false,
         {{kBegin, 0, 0, 0}, {kEnd, 0, 0, 1}, {kBegin, 1, 1, 0}},
         "more than the control has (0)"},
        {"an opening never closed", false, {{kBegin, 0, 0, 0}, {kBegin, 1, 1, 0}, {kEnd, 0, 0, 0}},
         "had no OnSelectionEnd by the end of the step"},
        {"bound: B B E E", true,
         {{kBegin, 0, 0, 0}, {kBegin, 0, 0, 1}, {kEnd, 0, 0, 1}, {kEnd, 0, 0, 0}, {kBegin, 1, -1, 0},
          {kBegin, 1, -1, 0}, {kEnd, 1, -1, 0}, {kEnd, 1, -1, 0}},
         nullptr},
        {"bound: B E E", true,
         {{kBegin, 0, 0, 0}, {kEnd, 0, 0, 0}, {kBegin, 0, 0, 0}, {kEnd, 0, 0, 0}, {kBegin, 1, -1, 0},
          {kEnd, 1, -1, 0}, {kEnd, 1, -1, 0}},
         "heard OnSelectionEnd() with no OnSelectionBegin open"},
        {"bound: an opening never closed", true,
         {{kBegin, 0, 0, 0}, {kEnd, 0, 0, 0}, {kBegin, 1, -1, 0}},
         "had no OnSelectionEnd by the end of the step (1 open to the subscriber h2)"},
        {"the control gives a close with nothing open", false, {{kEnd, 0, 0, 0}, {kEnd, 1, 1, 0}},
         "the control gave OnSelectionEnd() with no OnSelectionBegin open"},
    });
}

// Rows 0 to 3 are a to d, and a report is matched to a newer one by its item's identity, not its
// row number. After row 0 is deleted, d sits at row 2, but a newer report of c at row 2 does not
// replace d's report. The seventh field, whole, marks a line heard while the list had a single
// selection. A switch between modes changes whether a newer report stands for the whole selection.
TEST(OrderChecks, ALaterSubscriberHearsAnItemsReportUnlessANewerOneOfTheSameItemReachedItFirst)
{
    runCases({
        {"h1 selects d anew: h2 hears the newer report of d and not the older", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 0, 0, 1, 3}, {kRow, 1, 1, 1, 3}, {kSelection, 0, 0, 0}, {kSelection, 1, 1, 0}},
         nullptr},
        {"h1 removes d: h2 is told nothing of it", false,
         {{kRow, 0, 0, 0, 3}, {kDelete, 0, 0, 0, 3}, {kSelection, 0, 0, 0}, {kSelection, 1, 1, 0}}, nullptr},
        {"h1 selects c, then removes row 0: d is row 2, where c's newer report was; h2 never hears of d", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 0, 0, 1, 2}, {kRow, 1, 1, 1, 2}, {kSelection, 0, 0, 1},
          {kSelection, 1, 1, 1}, {kDelete, 0, 0, 0, 0}, {kSelection, 0, 0, 0}, {kSelection, 1, 1, 0}},
         "OnItemSelectionChanged(3) h1 reached its first subscriber but not h2"},
        {"h2 misses a selection report a newer one replaced", false,
         {{kSelection, 0, 0, 0}, {kRow, 0, 0, 1, 2}, {kRow, 1, 1, 1, 2}, {kSelection, 0, 0, 1},
          {kSelection, 1, 1, 1}},
         nullptr},
        {"... and one no newer one replaced (a row's report is no selection report)", false,
         {{kSelection, 0, 0, 0}, {kRow, 0, 0, 1, 2}, {kRow, 1, 1, 1, 2}},
         "OnSelectionChanged() h1 reached its first subscriber but not h2"},
        {"h2 misses an opening no newer one replaced", false, {{kBegin, 0, 0, 0}, {kEnd, 0, 0, 0}},
         "OnSelectionBegin() h1 reached its first subscriber but not h2"},
        {"h2 hears of d after a newer report of d", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 0, 0, 1, 3}, {kRow, 1, 1, 1, 3}, {kRow, 1, 1, 0, 3}, {kSelection, 0, 0, 0},
          {kSelection, 1, 1, 0}},
         "heard OnItemSelectionChanged(3) after OnItemSelectionChanged(3) h1, a newer report of the same item"},
        {"h2 hears of d after a newer report of c", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 0, 0, 1, 2}, {kRow, 1, 1, 1, 2}, {kRow, 1, 1, 0, 3}, {kSelection, 0, 0, 0},
          {kSelection, 1, 1, 0}},
         nullptr},
        {"a row's report given in a multiple selection reaches h2 after h1 switched to a single one and a newer "
         "report of the whole selection came",
         false,
         {{kRow, 0, 0, 0, 0, true}, {kRow, 1, 1, 0, 0, true}, {kSwitch}, {kRow, 0, 0, 0, 2, true, true}, {kRow, 0, 0, 1, 0, true, true},
          {kRow, 1, 1, 1, 0, true, true}, {kRow, 1, 1, 0, 2, true, true}, {kSelection, 0, 0, 0},
          {kSelection, 1, 1, 0}},
         nullptr},
        {"... and with no switch", false,
         {{kRow, 0, 0, 0, 0, true, true}, {kRow, 1, 1, 0, 0, true, true}, {kRow, 0, 0, 0, 2, true, true},
          {kRow, 0, 0, 1, 0, true, true},
          {kRow, 1, 1, 1, 0, true, true}, {kRow, 1, 1, 0, 2, true, true}, {kSelection, 0, 0, 0},
          {kSelection, 1, 1, 0}},
         "heard OnItemSelectionChanged(2) after OnItemSelectionChanged(0) h1, a newer report of the same"},
        // SetSel(b) in a multiple selection, h1 switching to a single one
        // and selecting c: b's report in hand is about b.
        {"h1 switches to a single selection and selects c: h2 hears b's report after the newer one of b", false,
         {{kRow, 0, 0, 0, 1}, {kSwitch}, {kRow, 0, 0, 1, 1, false, true}, {kRow, 1, 1, 1, 1, false, true},
          {kRow, 0, 0, 1, 2, false, true}, {kRow, 1, 1, 1, 2, false, true}, {kRow, 1, 1, 0, 1}},
         "heard OnItemSelectionChanged(1) after OnItemSelectionChanged(1) h1, a newer report of the same item"},
        {"... and not at all", false,
         {{kRow, 0, 0, 0, 1}, {kSwitch}, {kRow, 0, 0, 1, 1, false, true}, {kRow, 1, 1, 1, 1, false, true},
          {kRow, 0, 0, 1, 2, false, true}, {kRow, 1, 1, 1, 2, false, true}},
         nullptr},
        // SetSel(b) in a single selection, h1 switching to a multiple one and
        // deselecting b.
        {"h1 switches to a multiple selection and deselects b: h2 hears b's report after the newer one of b", false,
         {{kRow, 0, 0, 0, 1, false, true}, {kSwitch}, {kRow, 0, 0, 1, 1}, {kRow, 1, 1, 1, 1}, {kRow, 1, 1, 0, 1}},
         "heard OnItemSelectionChanged(1) after OnItemSelectionChanged(1) h1, a newer report of the same item"},
        {"the gate hands d's report on to h2 from inside h1's call, deeper down: h2 heard it", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 1, 1, 2, 3}, {kSelection, 0, 0, 0}, {kSelection, 1, 1, 0}}, nullptr},
        {"... while h1's own report of c is on its way to h2 too: each is told by its item", false,
         {{kRow, 0, 0, 0, 3}, {kRow, 0, 0, 1, 2}, {kRow, 1, 1, 2, 3}, {kRow, 1, 1, 1, 2}, {kSelection, 0, 0, 0},
          {kSelection, 1, 1, 0}},
         nullptr},
        {"h2 hears an opening after a newer change opened and closed: B E B E", false,
         {{kBegin, 0, 0, 0}, {kBegin, 0, 0, 1}, {kBegin, 1, 1, 1}, {kEnd, 0, 0, 1}, {kEnd, 1, 1, 1},
          {kBegin, 1, 1, 0}, {kEnd, 0, 0, 0}, {kEnd, 1, 1, 0}},
         nullptr},
    });
}

} // namespace
