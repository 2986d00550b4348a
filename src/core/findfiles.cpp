/*
 * Matches names against wildcard masks and collects the entries of a folder tree into a
 * caller-owned list. FindAllFiles lower-cases the mask once and listFolder lower-cases each name
 * before calling Like, so Like's exact comparison ignores case in effect. listFolder calls itself
 * for each subfolder, so a folder's contents follow its entry, depth first.
 */
#include "core/findfiles.h"

#include <QDir>
#include <QFileInfo>

namespace qp {

bool Like(const QString& name, const QString& mask) {
    // Iterative match with backtracking to the last "*": linear in practice, never recursive.
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            // Remembers the star and where its run began; on a later mismatch the star takes one
            // more character and matching resumes after it, e.g. "ab.ini" against "*.ini" retries
            // from 'b' and then from '.'.
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc" fits "abc*".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

namespace {

void listFolder(QStringList& list, QList<bool>* marks, QString root, const QString& mask,
                bool Recurse, bool AddFolderNames, bool IgnoreMaskAtFolderNames, bool AddPathName,
                bool DelExtension) {
    if (!root.endsWith(u'/') && !root.endsWith(QDir::separator())) root += u'/';
    const QDir dir(root);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        // Compared before the folder test, so a file or a folder of that name is dropped, a folder
        // without being descended into.
        if (name == QLatin1String("STATISTICS")) continue;
        const bool matches = Like(name.toLower(), mask);
        if (e.isDir()) {
            if (AddFolderNames && (IgnoreMaskAtFolderNames || matches)) {
                list.append(AddPathName ? root + name : name);
                if (marks) marks->append(true);
            }
            if (Recurse && !e.isSymLink())
                listFolder(list, marks, root + name + u'/', mask, Recurse, AddFolderNames,
                           IgnoreMaskAtFolderNames, AddPathName, DelExtension);
            continue;
        }
        if (!matches) continue;
        if (AddPathName)
            list.append(root + name);
        else if (DelExtension)
            list.append(name.left(qMax<qsizetype>(0, name.size() - 4)));
        else
            list.append(name);
        if (marks) marks->append(false);
    }
}

}  // namespace

void FindAllFiles(QStringList& list, const QString& root, const QString& mask, bool Recurse,
                  bool AddFolderNames, bool IgnoreMaskAtFolderNames, bool AddPathName,
                  bool DelExtension, QList<bool>* folderMarks) {
    listFolder(list, folderMarks, root, mask.toLower(), Recurse, AddFolderNames,
               IgnoreMaskAtFolderNames, AddPathName, DelExtension);
}

}  // namespace qp
