#pragma once

#include <QByteArray>
#include <QString>

// A small file the updater only reads, at a path it did not make: read only
// when a plain file stands at the name, never through a link put there, never
// waiting on a FIFO or a device, and never past a bound.
namespace PlainFile {

// The bytes of the file at path (a relative path from the working folder),
// at most `bound` of them. False, with why in words for the log, when nothing
// stands there, a link, a FIFO or anything but a plain file does, it is larger
// than the bound, or it cannot be read.
bool read(const QString &path, qint64 bound, QByteArray *bytes, QString *why);

// Reads what is left of the open fd into *bytes, no further than one byte
// past `bound` whatever the file grows to meanwhile (more than bound bytes
// read: too large). 0, or the errno of a failed read.
int readUpTo(int fd, qint64 bound, QByteArray *bytes);

} // namespace PlainFile
