#pragma once

#include <QString>
#include <string_view>

class QFile;

// The updater's debug log, "Update.log" in the per-user data folder. A line is
// written only while the reader's "Preferences/General/bDebugMode" is 1.
class CUP_Log
{
public:
    static void CreateLog();
    static void PrintLog(QString message);
    // A line for the debug output and the log both.
    static void Line(const QString &message);

    // A text a log or debug line quotes from the update service or a server
    // (a module's url, name or version, a reply's text, a header, an error that
    // names a url), as the line quotes it: whole up to kQuotedLength characters,
    // else its start, cut as the windows cut what they show, and its whole
    // length. Any one value of a reply may be megabytes long.
    static QString Quote(const QString &text);
    // The same from UTF-8, its whole length in bytes.
    static QString Quote(std::string_view utf8);
    static constexpr int kQuotedLength = 1000;

    static QFile *m_pFile;
};
