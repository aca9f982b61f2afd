#pragma once

#include <QLocalServer>
#include <QString>

#include <memory>

// A local server listening at a name in a folder of this user's alone (0700,
// such as the updater's own folder made through MadeFolder or a private
// runtime folder). What stands at the name there (a socket nobody listens on
// any more, or one of another user's that the caller refused to talk to) is
// this user's to replace; in any other folder nothing is removed or made.
namespace OwnLocalServer {

// The server listening at path; null, with why in words for the log, when it
// cannot listen there.
std::unique_ptr<QLocalServer> listen(const QString &path, QString *why);

} // namespace OwnLocalServer
