#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

/// One directory's entries without a stat call per entry where the file system already says what an entry
/// is; links and entries of unknown kind are resolved with one stat (a link counts as what it points to).
namespace TDirListing {
struct Entry
{
    /// The decoded name; for an undecodable entry the name shown to the user (see escapedName).
    QString name;
    bool isDir = false;
    bool isFile = false;
    bool isSymLink = false;
    /// The name's bytes are not valid in the file-name encoding, so no path built from `name` reaches the
    /// entry: opening, saving or renaming it would miss it or create another file.
    bool undecodable = false;
};

/// Every entry but "." and "..", hidden ones included, in the order the file system returns them.
/// Empty when the folder cannot be listed.
std::vector<Entry> list(const QString& folder);

/// Why an existing folder cannot be listed (the system's message), or empty when it can be or does not exist:
/// `list` gives no entries for an unreadable folder and for an empty one alike.
QString listError(const QString& folder);

/// A raw file name for messages: what decodes stays as it is, every byte that does not becomes "\xHH".
QString escapedName(QByteArrayView rawName);
} // namespace TDirListing
