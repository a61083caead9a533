/*
 * Turns message data into card texts and decides which addresses may be opened or loaded.
 * findLinks picks candidates out of a text with one pattern, trims them and passes them to
 * openableUrl, which has the last word on whether a candidate becomes a link. loadablePictureUrl
 * is a separate, stricter check for pictures. The functions keep no state apart from their
 * compiled patterns.
 */
#include "app/pages/wx_robot/wx_robot_text.h"

#include <QRegularExpression>

namespace WxRobotText {

namespace {

constexpr qsizetype kSearchedCharacters = 4000;

QString twoDigits(qint64 value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

} // namespace

// 125 seconds give 2 and 5, so "02:05"; 6000 give "100:00", because minutes are not carried into
// hours.
QString totalDuration(qint64 seconds)
{
    const qint64 whole = seconds < 0 ? 0 : seconds;
    return twoDigits(whole / 60) + QLatin1Char(':') + twoDigits(whole % 60);
}

std::optional<QUrl> openableUrl(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch scheme = schemed.match(trimmed);
    QString full = trimmed;
    if (!scheme.hasMatch()) {
        if (trimmed.contains(QLatin1Char('@')) && !trimmed.contains(QLatin1Char('/'))) {
            full = QStringLiteral("mailto:") + trimmed;
        } else {
            full = QStringLiteral("http://") + trimmed;
        }
    } else {
        const QString name = scheme.captured(1).toLower();
        // "host:port/..." has no scheme of its own.
        if (name != QLatin1String("http") && name != QLatin1String("https") && name != QLatin1String("mailto")) {
            // In "example.com:8080/x" the scheme pattern captures "example.com", since dots are
            // legal in a scheme. Digits after the colon mark it as host and port, whereas
            // "javascript:alert(1)" does not match and is refused.
            static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+(/|$)"));
            if (!hostPort.match(trimmed).hasMatch()) {
                return std::nullopt;
            }
            full = QStringLiteral("http://") + trimmed;
        }
    }
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme2 = url.scheme().toLower();
    if (!url.isValid()) {
        return std::nullopt;
    }
    if (scheme2 == QLatin1String("mailto")) {
        return url.path().contains(QLatin1Char('@')) ? std::optional<QUrl>(url) : std::nullopt;
    }
    if ((scheme2 == QLatin1String("http") || scheme2 == QLatin1String("https")) && !url.host().isEmpty()) {
        return url;
    }
    return std::nullopt;
}

// Unlike openableUrl, this adds no scheme, so a bare "example.com/a.png" gives none.
std::optional<QUrl> loadablePictureUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
        return url;
    }
    return std::nullopt;
}

QList<FoundLink> findLinks(const QString& text)
{
    // Alternatives without nested repeats: a schemed address, a "www." host, or an e-mail address.
    static const QRegularExpression pattern(QStringLiteral(
        "(?:https?://|www\\.)[^\\s<>\"'()\\[\\]{}]+|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"),
        QRegularExpression::CaseInsensitiveOption);
    const QString searched = text.left(kSearchedCharacters);
    QList<FoundLink> links;
    auto matches = pattern.globalMatch(searched);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString found = match.captured(0);
        while (!found.isEmpty() && QStringLiteral(".,;:!?").contains(found.back())) {
            found.chop(1);
        }
        const std::optional<QUrl> url = openableUrl(found);
        if (found.isEmpty() || !url.has_value()) {
            continue;
        }
        links.append(FoundLink {match.capturedStart(0), found.size(), found, *url});
    }
    return links;
}

} // namespace WxRobotText
