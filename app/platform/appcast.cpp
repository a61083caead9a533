/*
 * Reads an appcast in one forward pass and picks a release from the result. parse() gathers one
 * item at a time and keeps it at its closing tag if it is complete. newerThan() then ranks the
 * kept items with compareVersions(), first against the running version and then against the best
 * found so far. Nothing is stored between calls.
 */
#include "app/platform/appcast.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {
const QString sparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}
} // namespace

std::optional<QList<AppcastItem>> Appcast::parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    QList<AppcastItem> items;
    std::optional<AppcastItem> item;
    QString itemVersion;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("item")) {
                item = AppcastItem();
                // Cleared for each item, so that a version cannot carry over from the item before.
                itemVersion.clear();
            } else if (item && name == QLatin1String("title") && reader.namespaceUri().isEmpty()) {
                // The test for an empty namespace keeps prefixed titles of feed extensions out. A
                // title with child elements makes readElementText() raise an error, and the whole
                // feed is then refused.
                item->title = reader.readElementText().trimmed();
            } else if (item && name == QLatin1String("version") && reader.namespaceUri() == sparkle) {
                itemVersion = reader.readElementText().trimmed();
            } else if (item && name == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                item->downloadUrl = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed(), QUrl::StrictMode);
                QString version = attributes.value(sparkle, QStringLiteral("shortVersionString")).toString();
                if (version.isEmpty()) {
                    version = attributes.value(sparkle, QStringLiteral("version")).toString();
                }
                item->version = version.trimmed();
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            // The fallback waits for the closing tag because <sparkle:version> may stand before or
            // after the enclosure.
            if (item->version.isEmpty()) {
                item->version = itemVersion;
            }
            if (!item->version.isEmpty() && isWebAddress(item->downloadUrl)) {
                items << *item;
            }
            item.reset();
        }
    }
    // One XML error discards the items already read, while a well-formed feed without usable items
    // gives an empty list.
    if (reader.hasError()) {
        return std::nullopt;
    }
    return items;
}

int Appcast::compareVersions(const QString& left, const QString& right)
{
    const QStringList a = left.trimmed().split(QLatin1Char('.'));
    const QStringList b = right.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // The shorter version is filled up with zeros. A part such as "3b" fails to convert and
        // counts as 0, so "1.3b" equals "1.0".
        const qulonglong x = i < a.size() ? a[i].toULongLong() : 0;
        const qulonglong y = i < b.size() ? b[i].toULongLong() : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

std::optional<AppcastItem> Appcast::newerThan(const QList<AppcastItem>& items, const QString& current)
{
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        // The strict comparison keeps the first of several items with equal versions.
        if (compareVersions(item.version, current) > 0 && (!best || compareVersions(item.version, best->version) > 0)) {
            best = item;
        }
    }
    return best;
}
