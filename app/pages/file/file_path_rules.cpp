/*
 * Builds and compares device paths purely as text, without asking the device whether they exist.
 * Splitting drops empty parts, so for parents, last parts and containment "/a//b/" counts the same
 * as "/a/b".
 */
#include "app/pages/file/file_path_rules.h"

namespace FilePathRules {

namespace {

QStringList partsOf(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QString childPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder == QLatin1String("/")) {
        return QLatin1Char('/') + name;
    }
    // One trailing slash is dropped first, so "/a/" with "b" gives "/a/b" rather than "/a//b".
    return (folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder) + QLatin1Char('/') + name;
}

QString parentPath(const QString& path)
{
    QStringList parts = partsOf(path);
    if (parts.size() <= 1) {
        return QStringLiteral("/");
    }
    parts.removeLast();
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString lastPart(const QString& path)
{
    const QStringList parts = partsOf(path);
    return parts.isEmpty() ? QString() : parts.last();
}

bool isBelow(const QString& path, const QString& folder)
{
    const QStringList inner = partsOf(path);
    const QStringList outer = partsOf(folder);
    // This also keeps the index into inner below within range.
    if (inner.size() <= outer.size()) {
        return false;
    }
    // Whole parts are compared, so "/ab" is not below "/a" although the text starts alike.
    for (qsizetype index = 0; index < outer.size(); ++index) {
        if (inner.at(index) != outer.at(index)) {
            return false;
        }
    }
    return true;
}

void excludeFolderPath(const QString& dir, const QString& target, QStringList& excludeList)
{
    if (!isBelow(target, dir)) {
        return;
    }
    // isBelow has shown that target has more parts than dir, so this index exists: "/a" has one
    // part, and part 1 of "/a/x/y" is "x".
    const QString first = partsOf(target).at(partsOf(dir).size());
    if (!excludeList.contains(first)) {
        excludeList.append(first);
    }
}

QString extensionOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toString();
}

std::optional<QString> extractionTarget(const QString& archivePath)
{
    const QString name = lastPart(archivePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a name that starts with its only dot (0).
    if (dot <= 0) {
        return std::nullopt;
    }
    return childPath(parentPath(archivePath), name.left(dot));
}

} // namespace FilePathRules
