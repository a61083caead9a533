#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Texts of the chat assistant's cards that need no device.
namespace WxRobotText {

// "mm:ss" of whole seconds; minutes may pass 99 ("100:00"); below 0 reads "00:00".
QString totalDuration(qint64 seconds);

// A web or e-mail address found in a message text, as it stands there.
struct FoundLink {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    QUrl url; // what a click opens
    bool operator==(const FoundLink&) const = default;
};

// The links of the first 4,000 characters of `text`; a trailing period or closing bracket is
// not part of a link.
QList<FoundLink> findLinks(const QString& text);

// What a click on a link may open: http, https and mailto only; a bare host gets "http://".
// None for any other scheme ("javascript:", "file:", "smb:", ...).
std::optional<QUrl> openableUrl(const QString& address);

// A picture address the cards may load: http(s) with a host only.
std::optional<QUrl> loadablePictureUrl(const QString& address);

} // namespace WxRobotText
