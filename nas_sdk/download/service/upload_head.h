#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

// The bytes of the upload stream that are text: the request head, a part's head and the end
// marker. The boundary is the device's own, spelled as the device expects it.
namespace UploadHead {

inline constexpr char boundary[] = "myboudaryrandom";

// True when the text can go into a header line: no CR, LF or NUL.
bool isHeaderSafe(const QString& value);

// The request head; `sessionId` and `serial` are percent-encoded. None when `host` is not
// header-safe.
std::optional<QByteArray> request(qint64 uuidMs, const QString& sessionId, const QString& serial, const QString& host);

// One part's head, up to the blank line after Uniq; none when `fullPath` is not header-safe.
std::optional<QByteArray> part(const QString& fullPath, qint64 startPos, qint64 fileSize, qint64 uniq,
    const std::optional<QDateTime>& createTime);

QByteArray endMarker();

// The Host header of an address: its host, with ":port" when the port is not the scheme's default.
QString hostOf(const QUrl& address);

} // namespace UploadHead
