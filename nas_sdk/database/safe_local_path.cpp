#include "nas_sdk/database/safe_local_path.h"

#include <QDir>
#include <QList>

namespace {

bool isSeparator(QChar character)
{
#ifdef Q_OS_WIN
    return character == QLatin1Char('/') || character == QLatin1Char('\\');
#else
    return character == QLatin1Char('/');
#endif
}

// The longest name of one folder entry that local file systems take, in bytes.
constexpr qsizetype maxNameBytes = 255;

bool holdsNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

// The parts of `name` between separators, empty ones included.
QList<QStringView> partsOf(QStringView name)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= name.size(); ++index) {
        if (index == name.size() || isSeparator(name[index])) {
            parts.append(name.mid(start, index - start));
            start = index + 1;
        }
    }
    return parts;
}

bool isAbsolute(QStringView name)
{
    if (isSeparator(name.front())) {
        return true;
    }
#ifdef Q_OS_WIN
    // "C:" with or without a separator names a drive, not a place inside the folder.
    if (name.size() >= 2 && name[1] == QLatin1Char(':')) {
        return true;
    }
#endif
    return QDir::isAbsolutePath(name.toString());
}

} // namespace

bool isSafeRelativeName(QStringView name)
{
    if (name.isEmpty() || holdsNul(name) || isAbsolute(name)) {
        return false;
    }
    bool namesSomething = false;
    for (const QStringView part : partsOf(name)) {
        if (part == QLatin1String("..") || part.toUtf8().size() > maxNameBytes) {
            return false;
        }
        if (!part.isEmpty() && part != QLatin1String(".")) {
            namesSomething = true;
        }
    }
    return namesSomething;
}

std::optional<QString> safeLocalPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || holdsNul(folder) || !isSafeRelativeName(name)) {
        return std::nullopt;
    }
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    // Redundant after the checks above; kept so that a change to them cannot open a way out.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!joined.startsWith(prefix) || joined.size() <= prefix.size()) {
        return std::nullopt;
    }
    return joined;
}
