#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// How the updater's lines name what it meets on disk: a system error, what
// stands at a name, and the path of an entry of a folder it reached by name.
namespace FileWords {

// The system's words for an errno.
QString errorText(int error);
// What an entry is, as lstat tells its mode: "a file", "a folder", "a link",
// "a FIFO", "a socket", "a device", else "an entry of unknown kind".
QString kindOf(mode_t mode);
// The path of the entry of that name in the folder at folder.
QString childPath(const QString &folder, const QByteArray &name);

} // namespace FileWords
