#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// Images of the device that are fetched with the session (the avatar): kept in memory only,
// never on disk, under their address with the session taken out, so no key holds a secret.
class SessionImageCache {
public:
    static constexpr qsizetype maxBytes = 4 * 1024 * 1024;

    // The address without its `sid` and `nas` query items.
    static QString keyOf(const QUrl& address);

    static std::optional<QImage> cached(const QUrl& address);
    // The image of `address` (from memory, or fetched with the session); none when it cannot be had.
    static QCoro::Task<std::optional<QImage>> load(QUrl address);

    static void clear();
    // No fetch runs.
    static bool isIdle();
};
