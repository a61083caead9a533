/*
 * Builds device paths as plain text, without asking a file system. join() appends a cleaned
 * relative part to a base, and below() resolves the ".." pieces of a whole path before putting it
 * under a prefix. In both, a ".." with nothing left to remove is dropped, so the added part cannot
 * climb out; the base and the prefix are used as given.
 */
#include "nas_sdk/api/fs/fs_path.h"

#include <QStringList>

namespace {

const QString parent = QStringLiteral("..");
const QString current = QStringLiteral(".");

bool isNamedPart(const QString& part)
{
    return !part.isEmpty() && part != current;
}

} // namespace

namespace FsPath {

QString join(const QString& base, const std::optional<QString>& part)
{
    if (!part) {
        return base;
    }
    QStringList kept;
    // "a/./b//../c" is reduced to "a/c", and "../../x" to "x".
    for (const QString& piece : part->split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == current) {
            continue;
        }
        if (piece == parent) {
            if (!kept.isEmpty()) {
                kept.removeLast();
            }
            continue;
        }
        kept.append(piece);
    }
    // A part that cancels itself out, such as "a/..", gives "base/." and not a bare trailing
    // slash.
    const QString relative = kept.isEmpty() ? current : kept.join(QLatin1Char('/'));
    return base + QLatin1Char('/') + relative;
}

QString below(const QString& prefix, const QString& devicePath)
{
    QStringList kept;
    // Empty pieces are kept here, so a leading slash survives: "/a/b/../c" becomes "/a/c".
    for (const QString& piece : devicePath.split(QLatin1Char('/'))) {
        if (piece != parent) {
            kept.append(piece);
            continue;
        }
        // Searches backwards past empty and "." pieces, so that ".." removes a real name:
        // "/a/./.." becomes "/.".
        for (qsizetype index = kept.size() - 1; index >= 0; --index) {
            if (isNamedPart(kept.at(index))) {
                kept.removeAt(index);
                break;
            }
        }
    }
    const QString path = kept.join(QLatin1Char('/'));
    // A slash is added only when neither side brings one and the path is not empty.
    const bool separated = prefix.endsWith(QLatin1Char('/')) || path.isEmpty() || path.startsWith(QLatin1Char('/'));
    return separated ? prefix + path : prefix + QLatin1Char('/') + path;
}

} // namespace FsPath
