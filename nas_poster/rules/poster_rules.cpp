/*
 * Pure functions over the device's records: comparing times, merging the watching history, sorting
 * out tags and pack entries, building picture addresses and counting days. Times go through
 * parseTime(), and isLater() decides which record is newer both in mergeWatchingFiles() and in
 * splitPack(). The results are returned as new lists, but the records in them may share data with
 * the input.
 */
#include "nas_poster/rules/poster_rules.h"

#include "nas_sdk/struct/iso_date_time.h"

#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

namespace PosterRules {

std::optional<QDateTime> parseTime(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return parseIsoDateTime(QStringView(text).trimmed());
}

bool isLater(const QString& later, const QString& earlier)
{
    const auto a = parseTime(later);
    const auto b = parseTime(earlier);
    if (!a) {
        return false;
    }
    // Two unreadable texts give false, as do two equal times, so callers that replace on true keep
    // the entry they already have.
    return !b || *a > *b;
}

double voteAverageOf(const SdkFilmFilesItem& file)
{
    const SdkObject::Json value = file.get("vote_average");
    // Any JSON number will do, so 8 gives 8.0, while the text "8.1" gives 0.0.
    return value.is_number() ? value.get<double>() : 0.0;
}

qint64 detailIdOf(qint64 fileId, qint64 packId)
{
    return packId == 0 || packId == -1 ? fileId : packId;
}

QList<SdkFilmFilesItem> mergeWatchingFiles(const QList<SdkFilmFilesItem>& files)
{
    // Positions by key; the values are replaced in place.
    std::map<qint64, qsizetype> positions;
    QList<SdkFilmFilesItem> merged;
    for (const SdkFilmFilesItem& file : files) {
        // Pack ids below 1 mean a single film. For pack 7 (older), film 3 and pack 7 (newer), the
        // result is the newer pack 7 followed by film 3.
        const bool inPack = file.packId() >= 1;
        const qint64 key = inPack ? file.packId() : file.fileId();
        const auto found = positions.find(key);
        if (found == positions.end()) {
            // An index rather than a pointer, since append() may move the elements; nothing is
            // removed, so it stays right.
            positions.emplace(key, merged.size());
            merged.append(file);
        } else if (!inPack || isLater(file.updateTime(), merged.at(found->second).updateTime())) {
            merged[found->second] = file;
        }
    }
    return merged;
}

QString ultraTagOf(const SdkFilmsDetailList& film)
{
    bool has8k = false;
    for (const SdkFilmDetailTags& tag : film.tags()) {
        if (tag.tagType() != 2) {
            continue;
        }
        if (tag.name() == QLatin1String("4K")) {
            return QStringLiteral("4K");
        }
        // Only noted, because a "4K" tag may still follow and wins whatever the order.
        has8k = has8k || tag.name() == QLatin1String("8K");
    }
    return has8k ? QStringLiteral("8K") : QString();
}

QString markImageOf(const QString& ultraTag)
{
    return ultraTag == QLatin1String("4K") ? QStringLiteral("poster/icon_mark_4k") : QStringLiteral("poster/icon_mark_8k");
}

namespace {
template <class T, class Key>
void sortDescending(QList<T>& list, Key key)
{
    // Stable, so that tags of equal count keep the device's order.
    std::stable_sort(list.begin(), list.end(), [&key](const T& a, const T& b) { return key(a) > key(b); });
}
} // namespace

TagSplit splitTags(const QList<SdkContentTagListData>& tags)
{
    static const QStringList qualities {
        QStringLiteral("4K"), QStringLiteral("8K"), QStringLiteral("HDR"), QStringLiteral("10bit")};
    TagSplit split;
    for (const SdkContentTagListData& tag : tags) {
        if (tag.type() == 1) {
            split.content.append(tag);
        } else if (qualities.contains(tag.name())) {
            split.quality.append(tag);
        }
    }
    const auto count = [](const SdkContentTagListData& tag) { return tag.count(); };
    sortDescending(split.content, count);
    sortDescending(split.quality, count);
    return split;
}

PackSplit splitPack(const QList<SdkFilmsDetailList>& answer)
{
    PackSplit split;
    for (const SdkFilmsDetailList& entry : answer) {
        if (entry.ftype() == 2 && entry.episode() != -1) {
            split.episodes.append(entry);
        } else if (entry.ftype() == 10) {
            split.series.append(entry);
        }
    }
    std::stable_sort(split.episodes.begin(), split.episodes.end(),
        [](const SdkFilmsDetailList& a, const SdkFilmsDetailList& b) { return a.episode() < b.episode(); });
    const SdkFilmsDetailList* latest = nullptr;
    // Runs after the sort, because `latest` points into the list and must not be moved. Of equal
    // play times the lower episode number stays, as isLater() is strict.
    for (const SdkFilmsDetailList& episode : split.episodes) {
        if (episode.play_time().isEmpty() || episode.playPos() <= 0) {
            continue;
        }
        if (latest == nullptr || isLater(episode.play_time(), latest->play_time())) {
            latest = &episode;
        }
    }
    if (latest != nullptr) {
        // The records share their maps: the list's entry sees the mark.
        SdkFilmsDetailList marked = *latest;
        marked.setHasRecentPlay(true);
    }
    return split;
}

QString libraryPictureUrl(const QString& origin, const QString& devicePath, const QString& sid, const QString& serial)
{
    const QUrl base(origin);
    if (!base.isValid() || (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https"))
        || base.host().isEmpty() || !devicePath.startsWith(QLatin1Char('/'))) {
        return {};
    }
    const QStringList segments = devicePath.split(QLatin1Char('/'));
    QByteArray path = QByteArrayLiteral("/orvanas/fs/file");
    // Starts at 1 because the leading "/" makes the first segment empty.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        // Dot segments could climb out of the fixed prefix once the address is normalised, so the
        // whole path is refused.
        if (segments.at(i) == QLatin1String("..") || segments.at(i) == QLatin1String(".")) {
            return {};
        }
        // Encoded one by one so that the separators stay: "/a b/100%.jpg" becomes
        // "/a%20b/100%25.jpg".
        path += '/' + QUrl::toPercentEncoding(segments.at(i));
    }
    // Keeps scheme, host and port of the origin; a path or query it carries is dropped.
    QByteArray address = base.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
                             .toUtf8();
    address += path + "?sid=" + QUrl::toPercentEncoding(sid) + "&nas=" + QUrl::toPercentEncoding(serial);
    return QUrl::fromEncoded(address, QUrl::StrictMode).toString(QUrl::FullyEncoded);
}

bool isWebPictureUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

int remainingDays(const QDateTime& expiry, const QDateTime& now)
{
    const qint64 ms = now.msecsTo(expiry);
    // Clamped before the cast, so that a far-off date cannot overflow int. Division truncates: 25
    // hours ahead gives 1 and 25 hours past gives -1.
    const auto days = static_cast<int>(std::clamp<qint64>(ms / 86'400'000, -1'000'000, 1'000'000));
    if (days == 0) {
        // Within a day of now: one hour ahead counts as 1, one hour past as 0.
        return ms > 0 ? 1 : 0;
    }
    return days;
}

} // namespace PosterRules
