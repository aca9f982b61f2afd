#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// What "private" means for every place the updater makes, takes or hands over,
// in one place. Two verdicts, for two needs:
// - closed to others: this user's, and nobody else has any right to it (the
//   single-instance socket's folder: another user must not even reach the
//   socket);
// - writable by nobody else: this user's or the system's (root's), and nobody
//   else can change what it holds (a folder on a path that is taken or handed
//   over: others may read it, but not put another entry in place of one of
//   ours). A group's write right counts only where the group is the user's
//   alone; a sticky folder counts as unwritable, since there others may add
//   entries but not replace one of this user's, which the next step checks;
// - writable by its owner alone: as the one before, but no group's write right
//   counts as the user's. A path handed to another program (the Installer) is
//   judged so: who holds a group (a member listed only in gshadow, a network
//   user, a supplementary group given at login) or an ACL entry (whose mask
//   shows in the group bits) cannot be told.
class PrivateRule
{
public:
    // The modes the updater gives what it makes, whatever the umask.
    static constexpr mode_t kFolderMode = 0700;
    static constexpr mode_t kFileMode = 0600;

    enum Verdict {
        Private,      // the verdict holds
        AnotherUsers, // it belongs to another user
        OpenToOthers  // it is this user's (or the system's), but others have rights to it
    };

    static Verdict closedToOthers(const struct stat &st);
    static Verdict writableByNobodyElse(const struct stat &st);
    static Verdict writableByOwnerAlone(const struct stat &st);

    // Whether a place or link of this owner may be taken or followed: this
    // user's, or the system's.
    static bool isUsersOrSystems(uid_t owner);
    // Whether nobody but this user can be in the group: no other user has it as
    // his own, and it lists no other member. Debian gives each user such a
    // group, and a umask of 002 leaves the user's folders writable by it.
    static bool groupIsTheUsersAlone(gid_t gid);

    // The words the log uses: "belongs to another user (uid N)", "mode 0777".
    static QString ownerWords(const struct stat &st);
    static QString modeWords(const struct stat &st);
};
