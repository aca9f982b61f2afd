/*
 * Judges a stat result against the three verdicts and words it for the log; each verdict checks
 * the owner first, so another user's entry is AnotherUsers whatever its mode.
 */
#include "PrivateRule.h"

#include <QByteArray>
#include <QLatin1Char>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

PrivateRule::Verdict PrivateRule::closedToOthers(const struct stat &st)
{
    if (st.st_uid != ::geteuid())
        return AnotherUsers;
    return (st.st_mode & 077) ? OpenToOthers : Private;
}

PrivateRule::Verdict PrivateRule::writableByNobodyElse(const struct stat &st)
{
    if (!isUsersOrSystems(st.st_uid))
        return AnotherUsers;
    const bool othersWrite =
        (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupIsTheUsersAlone(st.st_gid));
    // A sticky folder passes even when everyone may write to it: /tmp at 01777 gives Private.
    return othersWrite && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) ? OpenToOthers : Private;
}

PrivateRule::Verdict PrivateRule::writableByOwnerAlone(const struct stat &st)
{
    if (!isUsersOrSystems(st.st_uid))
        return AnotherUsers;
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return othersWrite && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) ? OpenToOthers : Private;
}

bool PrivateRule::isUsersOrSystems(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

bool PrivateRule::groupIsTheUsersAlone(gid_t gid)
{
    const uid_t me = ::geteuid();
    const struct passwd *mine = ::getpwuid(me);
    const QByteArray myName = mine ? QByteArray(mine->pw_name) : QByteArray();
    if (const struct group *entry = ::getgrgid(gid)) {
        // Any listed member other than this user ends with false, and so does any member at all
        // when the user's name is unknown; an empty list goes on to the scan below.
        for (char **member = entry->gr_mem; member && *member; ++member) {
            if (myName.isEmpty() || myName != *member)
                return false;
        }
    }
    bool alone = true;
    ::setpwent();
    while (const struct passwd *user = ::getpwent()) {
        if (user->pw_gid == gid && user->pw_uid != me) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

QString PrivateRule::ownerWords(const struct stat &st)
{
    return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
}

QString PrivateRule::modeWords(const struct stat &st)
{
    // Bits above 07777 (the file type) are dropped and the rest is padded in octal: a folder at
    // 0755 gives `mode 0755`.
    return QStringLiteral("mode %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
}
