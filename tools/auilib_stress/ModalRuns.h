#pragma once

#include "World.h"

#include <string>

class QDialog;
class StressRandom;

// Modal runs the run's own code starts where callers start them: a handler
// runs a dialog (its own window's as well) with DoModal on a reference of its
// own, having let the world's go; a handler finishes its window's dialog as an
// OK button's does; a dialog's result filter, a handler or a sort function
// asks a question with DoModal that only a click on its button answers (with
// or without a close button); and a destruction notice shows another dialog
// modeless with the window being destroyed as its parent.
//
// What they must come to is checked here: a question whose button is clicked
// ends (modal-answer), and a dialog shown from a destruction notice still has
// a window once that destruction is over (window-kept).
class ModalRuns
{
public:
    // The object name of a question's window, for the closer.
    static const char *const kQuestionName;

    // A handler's DoModal of a dialog of the world, closed by a timer of the
    // handler's or by the closer.
    static void runDialog(World &world, const World::Control &entry, StressRandom &random);
    // A handler ends the dialog of its own window with Done.
    static void finishOwnDialog(World &world, const World::Control &entry, StressRandom &random);
    // A question run with DoModal; `from` says who asks, for the trace.
    static void ask(World &world, StressRandom &random, const std::string &from);
    // A destruction notice of `entry`'s widget or window.
    static void showFromDestruction(World &world, const World::Control &entry, StressRandom &random);
    // The result filter of the world's form dialogs: now and then a question first.
    static int filterDone(unsigned serial, int result);

    // The closer found a question up: its button is clicked. False when
    // `open` is no question.
    static bool answer(QDialog *open);

private:
    static bool mayStartAnother();
};
