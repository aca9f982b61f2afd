/*
 * Reads the system's install history list and decides whether a receipt in it confirms that a
 * package was installed after an installer started. read parses the file with PlistReader, expects
 * an array, and turns each dictionary item into a receipt through receiptFrom. confirm maps read's
 * status onto its own outcomes, then looks for a receipt dated no earlier than the start whose
 * display name or a package identifier occurs in the package's file name.
 */
#include "InstallHistory.h"

#include "PlistReader.h"
#include "SystemPaths.h"

#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <cstdlib>

namespace {

// By iterator: libplist finds an item of an array read from a binary file by
// walking from the first, which over a long history is quadratic.
template <typename Visit>
void forEachItem(plist_t array, Visit visit)
{
    plist_array_iter it = nullptr;
    plist_array_new_iter(array, &it);
    plist_t item = nullptr;
    plist_array_next_item(array, it, &item);
    while (item) {
        visit(item);
        // Cleared before each step, so a call that writes no item ends the loop instead of
        // visiting the last one again.
        item = nullptr;
        plist_array_next_item(array, it, &item);
    }
    std::free(it);
}

InstallReceipt receiptFrom(plist_t dict)
{
    InstallReceipt receipt;
    plist_t date = plist_dict_get_item(dict, "date");
    if (date && plist_get_node_type(date) == PLIST_DATE) {
        int32_t secs = 0;
        int32_t usecs = 0;
        plist_get_date_val(date, &secs, &usecs);
        // Without a date item of date type, the receipt's date stays invalid and confirm skips it.
        // Microseconds are cut to whole milliseconds: usecs 1999 adds 1 ms.
        receipt.date =
            QDateTime::fromMSecsSinceEpoch((PlistReader::kEpochOffsetSecs + secs) * 1000 + usecs / 1000, Qt::UTC);
    }
    receipt.displayName = PlistReader::string(plist_dict_get_item(dict, "displayName"));
    receipt.displayVersion = PlistReader::string(plist_dict_get_item(dict, "displayVersion"));
    receipt.processName = PlistReader::string(plist_dict_get_item(dict, "processName"));
    plist_t identifiers = plist_dict_get_item(dict, "packageIdentifiers");
    if (identifiers && plist_get_node_type(identifiers) == PLIST_ARRAY) {
        forEachItem(identifiers, [&receipt](plist_t item) {
            // Items that are not strings are skipped.
            if (plist_get_node_type(item) == PLIST_STRING)
                receipt.packageIdentifiers.append(PlistReader::string(item));
        });
    }
    return receipt;
}

} // namespace

QString InstallHistory::path()
{
    return SystemPaths::resolve(QStringLiteral("/Library/Receipts/InstallHistory.plist"));
}

InstallHistory::Status InstallHistory::read(QVector<InstallReceipt> &receipts)
{
    receipts.clear();
    QFile file(path());
    // Only an absent file is Missing. A file that cannot be opened, is empty or fails to read is
    // Unreadable.
    if (!file.exists())
        return Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    const QByteArray data = file.readAll();
    if (data.isEmpty() || file.error() != QFileDevice::NoError)
        return Unreadable;

    plist_t root = PlistReader::parse(data);
    if (!root)
        return Unreadable;
    // After a successful parse, the root is freed on both ways out.
    if (plist_get_node_type(root) != PLIST_ARRAY) {
        plist_free(root);
        return Unreadable;
    }
    forEachItem(root, [&receipts](plist_t item) {
        if (plist_get_node_type(item) == PLIST_DICT)
            receipts.append(receiptFrom(item));
    });
    plist_free(root);
    return Read;
}

bool InstallHistory::namesPackage(const InstallReceipt &receipt, const QString &packagePath)
{
    const QString fileName = QFileInfo(packagePath).fileName();
    if (fileName.isEmpty())
        return false;
    auto names = [&fileName](const QString &text) {
        // A case-sensitive substring test against the file name alone, never its folder. Empty
        // texts never match, so a receipt with no name and no identifiers cannot confirm. For
        // example, identifier "tool" matches "tool-2.pkg".
        return !text.isEmpty() && fileName.contains(text, Qt::CaseSensitive);
    };
    if (names(receipt.displayName))
        return true;
    for (const QString &identifier : receipt.packageIdentifiers) {
        if (names(identifier))
            return true;
    }
    return false;
}

InstallHistory::Confirmation InstallHistory::confirm(const QString &packagePath, const QDateTime &installerStarted)
{
    QVector<InstallReceipt> receipts;
    switch (read(receipts)) {
    case Missing:
        return HistoryMissing;
    case Unreadable:
        return HistoryUnreadable;
    case Read:
        break;
    }
    // The history keeps whole seconds: a receipt of the same second counts.
    const qint64 since = installerStarted.toMSecsSinceEpoch() / 1000 * 1000;
    for (const InstallReceipt &receipt : receipts) {
        if (receipt.date.isValid() && receipt.date.toMSecsSinceEpoch() >= since
            && namesPackage(receipt, packagePath))
            return Confirmed;
    }
    return NoReceipt;
}
