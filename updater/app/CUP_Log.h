#pragma once

#include <QString>
#include <string_view>

// The updater's debug log, "Update.log" in the per-user data folder. A line is
// written only while the reader's "Preferences/General/bDebugMode" is 1.
class CUP_Log
{
public:
    // Takes the log's folder, Log/UpdaterApp in the data folder, as the
    // updater's own (made private, never a link or another user's) and holds it
    // open: every line is written through it. The removals of what the
    // updater made (FolderRemoval) say what stays in this log from then on.
    static void CreateLog();
    // Appends a line to Update.log: a plain file of this user's with no other
    // name, made private. Anything else there (a link, a FIFO, another user's
    // file, a second name of some other file) is left alone and the line goes
    // to the standard error with the reason; so does a line for a folder that
    // could not be taken. The line is written escaped (LogLines::escaped),
    // whoever composed it: a value from anywhere may be put in it as it is.
    static void PrintLog(QString message);
    // A line for the debug output and the log both.
    static void Line(const QString &message);

    // A text a log or debug line quotes from the update service or a server
    // (a module's url, name or version, a reply's text, a header, an error that
    // names a url), as the line quotes it: whole up to kQuotedLength characters,
    // else its start, cut as the windows cut what they show, and its whole
    // length. Any one value of a reply may be megabytes long. Its characters
    // are left to the writers, which escape every line.
    static QString Quote(const QString &text);
    // The same from UTF-8, its whole length in bytes.
    static QString Quote(std::string_view utf8);
    // A value from outside put whole into a line (a reason naming a package's
    // entry): as it is, since the writers escape every line; it only marks the
    // value as one that is not cut.
    static QString Plain(const QString &text) { return text; }
    static constexpr int kQuotedLength = 1000;
};
