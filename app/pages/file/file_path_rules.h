#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Device paths as the file operations build them.
namespace FilePathRules {

// A folder's path joined with an entry name: "/" + name at the top, else folder + "/" + name.
QString childPath(const QString& folder, const QString& name);
// The folder that holds an entry ("/" for a top-level entry).
QString parentPath(const QString& path);
// The last part of a path ("" for "/").
QString lastPart(const QString& path);
// True when `path` lies below `folder` (compared part by part; a folder is not below itself).
bool isBelow(const QString& path, const QString& folder);

// The entry of `dir` that a copy or move of all of `dir` into `target` must leave out, so that
// no folder is copied into itself: when `target` lies below `dir`, the first part of `target`
// below `dir` is appended to `excludeList` ("/a" into "/a/x/y" excludes "x"); otherwise nothing.
void excludeFolderPath(const QString& dir, const QString& target, QStringList& excludeList);

// The folder an archive is extracted into: its own folder joined with its name less the last
// extension ("/x.zip.d/a.zip" gives "/x.zip.d/a", "/a/b.tar.gz" gives "/a/b.tar"). None when
// the name has no extension or nothing before it (".zip"), since the folder would be the archive
// or its parent.
std::optional<QString> extractionTarget(const QString& archivePath);

// The extension of a name: its last dot and what follows, "" when it has no dot.
QString extensionOf(QStringView name);

} // namespace FilePathRules
