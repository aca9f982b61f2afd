#pragma once

class StressRandom;
class World;

// A context menu run from a caller's timer slot while a balloon is up over a
// control: nothing is held there, so what the menu and a call after it
// promise is held to (promise). Show returns once the chosen entry's handler
// ran, and a slider's SetValue made next tells its subscriber before it
// returns: a hold the balloon began inside the menu's run ends with that run.
class MenuProbe
{
public:
    // Puts the balloon up over a live control and arms the timer whose slot runs the menu.
    static void arm(World &world, StressRandom &random);

private:
    static void run(unsigned serial, long long probe);
};
