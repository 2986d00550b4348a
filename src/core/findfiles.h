#pragma once
// Listing of the files of a folder by a wildcard mask, for the language list, the device
// configuration files and the roll statistics files.

#include <QList>
#include <QString>
#include <QStringList>

namespace qp {

// Wildcard match of a whole name: "*" any run of characters (also none), "?" exactly one,
// every other character itself. Case matters here; FindAllFiles lower-cases both sides.
bool Like(const QString& name, const QString& mask);

// Appends the entries of `root` (and with `Recurse` of its subfolders) to `list`, in name order
// without regard to case. Entries named "STATISTICS" (exact case) are skipped together with
// their contents. Folders are added only with `AddFolderNames`, and then only when their name
// matches the mask or `IgnoreMaskAtFolderNames` is set; `folderMarks`, when given, receives
// true for each folder entry and false for each file, parallel to `list`. Files whose name
// matches the mask (without regard to case) are added as full path (`AddPathName`), without
// their last four characters (`DelExtension`), or as bare name. Symbolic links to folders are
// listed but not descended into, so a link loop cannot make the listing endless.
void FindAllFiles(QStringList& list, const QString& root, const QString& mask, bool Recurse,
                  bool AddFolderNames, bool IgnoreMaskAtFolderNames, bool AddPathName,
                  bool DelExtension, QList<bool>* folderMarks = nullptr);

}  // namespace qp
