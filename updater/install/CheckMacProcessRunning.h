#pragma once

#include <QList>
#include <QString>

// Whether a process whose command line ends with `name` runs, from the system's
// process table (/proc), as "ps -ef" lists it, searches for the name and .pkg
// files left out. Every process whose command holds the name adds the number its
// list line starts with to `found`. False also when the table cannot be read.
// Under a root other than "/" (ORBEL_UPDATER_ROOT), only processes whose program
// lies under it are looked at.
bool CheckMacProcessRunning(const QString &name, QList<qulonglong> &found);
