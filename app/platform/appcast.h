#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One release of an appcast feed: its version and where its package is downloaded.
struct AppcastItem {
    QString title;
    QString version;
    QUrl downloadUrl;

    bool operator==(const AppcastItem&) const = default;
};

namespace Appcast {
// The items of an appcast (RSS with the Sparkle namespace); bad XML gives nothing. An item's
// version is its enclosure's sparkle:shortVersionString, else sparkle:version, else the item's
// own <sparkle:version>; items without a version or an http(s) download are skipped.
std::optional<QList<AppcastItem>> parse(const QByteArray& xml);

// Compares dotted versions number by number ("1.10" > "1.9", "1.2" == "1.2.0"); a part that is
// not a number compares as 0. Negative, zero or positive.
int compareVersions(const QString& left, const QString& right);

// The newest item above `current`, if any.
std::optional<AppcastItem> newerThan(const QList<AppcastItem>& items, const QString& current);
} // namespace Appcast
