/*
 * Copies, moves, removes and measures local paths through Qt, and finds unused names. Moving falls
 * back on copying and then removing, so the three must agree on links: each handles a link itself
 * and leaves its target alone. Nothing is rolled back on failure, so a false result can leave part
 * of a copy behind.
 */
#include "tests/support/fake_device/local_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace LocalEntries {

bool copyTree(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (source.isSymLink()) {
        return QFile::link(source.symLinkTarget(), to);
    }
    if (!source.isDir()) {
        return QFile::copy(from, to);
    }
    if (!QDir().mkdir(to)) {
        return false;
    }
    bool all = true;
    const auto children = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& child : children) {
        // The call stands before "&& all" so that one failed child does not keep its siblings from
        // being copied.
        all = copyTree(child.filePath(), to + QLatin1Char('/') + child.fileName()) && all;
    }
    return all;
}

bool moveTree(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to)) {
        return false;
    }
    if (QDir().rename(from, to)) {
        return true;
    }
    // The source is removed only after a complete copy.
    return copyTree(from, to) && removeTree(from);
}

bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    // isDir() is also true for a link to a folder, whose contents removeRecursively() would
    // delete.
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

std::int64_t sizeOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        return info.size();
    }
    std::int64_t total = 0;
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

QString freeNameIn(const QString& folder, const QString& name)
{
    const QString first = folder + QLatin1Char('/') + name;
    // exists() is false for a dangling link, so the link test keeps its name taken.
    if (!QFileInfo::exists(first) && !QFileInfo(first).isSymLink()) {
        return first;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" becomes "a.tar(1).gz"; ".profile", its only dot at 0, becomes ".profile(1)".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = 1;; ++number) {
        const QString candidate = folder + QLatin1Char('/') + base + QLatin1Char('(') + QString::number(number)
            + QLatin1Char(')') + extension;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) {
            return candidate;
        }
    }
}

bool isSameOrBelow(const QString& inner, const QString& outer)
{
    const QString a = QDir::cleanPath(inner);
    const QString b = QDir::cleanPath(outer);
    if (a == b) {
        return true;
    }
    // The slash keeps "/a/bc" from counting as below "/a/b".
    const QString prefix = b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/');
    return a.startsWith(prefix);
}

} // namespace LocalEntries
