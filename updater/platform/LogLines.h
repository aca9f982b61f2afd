#pragma once

#include <QString>

// What the updater writes as lines for a person to read, Update.log and the
// standard error: anyone may have composed a part of a line (the update
// service, the command line, the environment, a package's entry names), so
// the writers escape the whole of it, and nothing written can start a line,
// move the cursor or sound the terminal.
namespace LogLines {

// The text with every character a reader of a line may take for something
// else written as an escape: C0, DEL and C1 as "\x0A", the line and paragraph
// separators as "\u2028", and the backslash itself as "\\", so that a name
// holding the text "\x0A" reads as that text and never as a line break.
QString escaped(const QString &text);

// Makes every Qt message (qDebug and the rest) reach the standard error as one
// escaped line, as Qt formats it. Installed once, first thing in main: a
// handler installed later and handing on to it keeps this.
void escapeStandardError();

} // namespace LogLines
