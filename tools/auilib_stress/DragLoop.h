#pragma once

#include "StressRandom.h"

#include <QObject>
#include <QTimer>

class World;

// What a caller's timer does while a user drags rows of a view. On a
// platform that runs Qt's drag loop (the minimal one, as a desktop does;
// the offscreen one returns at once and this never fires) the timer fires
// inside that loop: it makes calls on the world's controls, mostly moving a
// list's or a tree's selection, so that their bound subscribers run inside
// the loop too and may release windows there; on one turn of some drags it
// finishes, hides, shows or closes a window itself, the dragged control's
// most often (WindowCalls); after a few turns it ends the drag with Escape,
// as a user would.
class DragLoop : public QObject
{
public:
    // Armed while it lives: around the moves that may start the drag of
    // `dragged`'s rows, whose own selection its calls move most often.
    DragLoop(World &world, int dragged, const StressRandom &random);
    ~DragLoop() override;
    DragLoop(const DragLoop &) = delete;
    DragLoop &operator=(const DragLoop &) = delete;

    // Whether one of its turns has run and the gesture has not returned:
    // Qt's drag loop (or another loop the gesture set off) is running.
    static bool inside();
    // Whether Qt's drag may be on: a gesture is under way and Escape has not
    // ended it yet. Meanwhile Qt's drag takes every mouse event of the
    // application, so a click on a button goes unheard.
    static bool dragging();
    // Ends every drag under way with Escape, as a user does before clicking
    // elsewhere: the drag's own timer cannot while its turn is on the stack
    // (a question its call started runs there).
    static void endDrags();

private:
    void turn();
    void end();
    void call();

    World &m_world;
    int m_dragged;
    StressRandom m_random;
    // The window call's numbers, apart from the others': a drag draws what it
    // drew before.
    StressRandom m_windowRandom;
    QTimer m_timer;
    // Takes the key that ends the drag: Qt's drag reads every key event of
    // the application, whatever widget a handler deleted meanwhile.
    QObject m_keyTarget;
    int m_turns = 0;
    int m_endAfter = 0;
    int m_windowTurn = 0; // 0: none
    bool m_ended = false;   // Escape was sent
};
