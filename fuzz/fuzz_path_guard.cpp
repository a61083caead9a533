// The path guards: a folder and a name (split at the first NUL byte). Whatever safeLocalPath
// gives must lie strictly inside the folder, and a name it takes has no part over 255 bytes.
#include "nas_sdk/database/safe_local_path.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    const QString folder = QString::fromUtf8(split < 0 ? QByteArray("/downloads") : input.left(split));
    const QString name = QString::fromUtf8(split < 0 ? input : input.mid(split + 1));
    const bool safe = isSafeRelativeName(name);
    const std::optional<QString> path = safeLocalPath(folder, name);
    if (path && !safe) {
        std::abort();
    }
    if (!path) {
        return 0;
    }
    const QString base = QDir::cleanPath(folder);
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(*path);
    if (!cleaned.startsWith(prefix) || cleaned.size() <= prefix.size()) {
        std::abort();
    }
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.toUtf8().size() > 255) {
            std::abort();
        }
    }
    return 0;
}
