#include "MenuProbe.h"

#include "BaseGUIObject.h"
#include "ContextMenu.h"
#include "EventGate.h"
#include "Oracle.h"
#include "Reactions.h"
#include "Slider.h"
#include "StressRandom.h"
#include "Trace.h"
#include "WitnessSlider.h"
#include "World.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

long long g_probes = 0;

} // namespace

void MenuProbe::arm(World &world, StressRandom &random)
{
    std::vector<World::Control *> shown;
    for (World::Control &control : world.controls())
        if (world.live(control) && control.widget)
            shown.push_back(&control);
    if (shown.empty())
        return;
    World::Control &entry = *shown[static_cast<std::size_t>(random.below(static_cast<int>(shown.size())))];
    Trace::instance().line("a balloon over " + entry.name + ", then a menu from a timer's slot");
    entry.control->ShowBalloonTipEx(L"Balloon", L"up while a menu runs", BalloonTipIconInformation, false,
                                    random.percent(70));
    const unsigned serial = world.serial();
    const long long probe = ++g_probes;
    QTimer::singleShot(0, [serial, probe] { run(serial, probe); });
}

void MenuProbe::run(unsigned serial, long long probe)
{
    World *world = World::current();
    if (!world || world->serial() != serial || world->tearingDown())
        return;
    // Only a slot that runs with nothing held and inside no handler is owed the promises.
    const bool owed = !EventGate::Holding() && Reactions::level() == 0;
    // The menu goes in the witness's window, which no handler of the run releases.
    WitnessSlider witness;
    QWidget &host = witness.host;
    Slider &slider = witness.slider;
    const std::shared_ptr<int> &told = witness.told;

    auto ran = std::make_shared<bool>(false);
    const std::string text = "Probe entry " + std::to_string(probe);
    ContextMenu menu;
    menu.Create(&host);
    menu.AddItem(std::wstring(text.begin(), text.end()), [ran, text] {
        Trace::instance().line(text + " runs its handler");
        *ran = true;
    });
    // Chosen as Qt tells it, not as the closer tried: inside Qt's drag loop
    // (a drag started in the menu's run) the key the closer sends is the
    // drag's, and nothing is chosen.
    auto chosen = std::make_shared<bool>(false);
    if (auto *shown = host.findChild<QMenu *>())
        QObject::connect(shown, &QMenu::triggered, shown, [chosen](QAction *) { *chosen = true; });
    Trace &trace = Trace::instance();
    trace.line("timer slot: ContextMenu::Show" + std::string(owed ? "" : " (something held: not judged)"));
    menu.Show(true);
    trace.line(std::string("Show returned; the entry was ") + (*chosen ? "chosen" : "not chosen"));
    if (owed && *chosen && !*ran)
        Oracle::instance().probeBroken(Oracle::Promise,
                                       "ContextMenu::Show from a timer's slot, a balloon up: it returned before "
                                       "its chosen entry's handler ran");
    slider.SetValue(42);
    if (owed && *told != 42)
        Oracle::instance().probeBroken(Oracle::Promise,
                                       "Slider::SetValue(42) right after a menu's Show returned, a balloon up: "
                                       "its subscriber was not told before it returned");
}
