/*
 * Lists a folder tree recursively and hands each entry to a callback, a folder before its
 * contents.
 */
#include "tests/support/fake_device/served_tree.h"

#include <QDir>

namespace {
void walkFolder(const QString& localFolder, const QString& deviceFolder,
    const std::function<void(const QFileInfo&, const QString&)>& visit, int depth)
{
    // The root is depth 0; a folder 65 levels down is still visited, but its contents are left
    // out.
    if (depth > 64) {
        return;
    }
    const QFileInfoList entries = QDir(localFolder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        // The root's "/" becomes an empty prefix, so "a" gets "/a", not "//a".
        const QString devicePath = (deviceFolder == QLatin1String("/") ? QString() : deviceFolder)
                                   + QLatin1Char('/') + entry.fileName();
        visit(entry, devicePath);
        if (entry.isDir()) {
            walkFolder(entry.absoluteFilePath(), devicePath, visit, depth + 1);
        }
    }
}
} // namespace

namespace ServedTree {
void walk(const QString& root, const std::function<void(const QFileInfo&, const QString&)>& visit)
{
    walkFolder(root, QStringLiteral("/"), visit, 0);
}
} // namespace ServedTree
