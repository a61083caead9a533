#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

// The web pictures the library's views have decoded, by address and size, bounded in bytes, and
// the addresses that gave none, so that rows built again show them without asking again. UI
// thread only.
namespace WebPictureMemo {

inline constexpr qint64 maxBytes = 32LL * 1024 * 1024;
inline constexpr int maxFailures = 2000;

std::optional<QPixmap> find(const QString& address, QSize pixels);
bool hasFailed(const QString& address);
void keep(const QString& address, QSize pixels, const QPixmap& picture);
void fail(const QString& address);
void clear();

} // namespace WebPictureMemo
