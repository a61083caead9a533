/*
 * Turns source and file records into what the screens show, and decides which folders may be
 * listed or count as the partner's. rowOf() builds a whole row: it starts from the name, the
 * counts and the location, then lets the status replace some of them. The path helpers work on
 * non-empty segments, so doubled or trailing slashes vanish from their results. Nothing here keeps
 * state apart from a constant list of names.
 */
#include "app/pages/poster/scrape/poster_source_rules.h"

#include "app/util/label_text.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QStringList>

#include <algorithm>

namespace PosterSourceRules {

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

QString countOf(qint64 done, qint64 all)
{
    return QString::number(done) + QLatin1Char('/') + QString::number(all);
}

QStringList segmentsOf(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

// The limit counts UTF-16 units, after the control characters were made visible, and the three
// dots come on top of it: a 60-unit name with limit 50 becomes 53 units long.
QString shownName(const QString& name, qsizetype limit)
{
    QString visible = VisibleName::of(name);
    for (QChar& character : visible) {
        if (character.category() == QChar::Other_Control) {
            character = QChar::ReplacementCharacter;
        }
    }
    if (visible.size() <= limit) {
        return visible;
    }
    qsizetype cut = limit;
    // If the last kept unit is the first half of a surrogate pair, it is dropped too. With limit
    // 50 and such a half at index 49, 49 units remain before the dots.
    if (cut > 0 && visible.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return visible.left(cut) + QStringLiteral("...");
}

QString locationOf(const SdkScrapeListData& source)
{
    if (source.storageType() == QLatin1String("Mobile139")) {
        return texts().poster().from({texts().cloud().mobileCloud(), shownName(source.storageUser())});
    }
    return label_text::withColon(texts().poster().localPath(), texts()) + VisibleName::of(source.absolute_path());
}

Row rowOf(const SdkScrapeListData& source)
{
    Row row;
    row.name = shownName(source.name());
    const qint64 status = source.status();
    const SdkScrapeDetail detail = source.detail();
    // These are the defaults. Status 0 replaces the count and the second line, status 1 only the
    // second line, and the others keep both.
    row.count = countOf(source.scrape_count(), source.video_count());
    row.secondLine = locationOf(source);
    switch (status) {
    case 0: {
        row.statusText = texts().poster().waiting();
        row.secondLine = texts().poster().scanningLocalFiles();
        const qint64 index = detail.index();
        const qint64 total = detail.total();
        // Only when both numbers are -1 does the row show "0/0"; -1 and 12 would show "-1/12".
        row.count = index == -1 && total == -1 ? QStringLiteral("0/0") : countOf(index, total);
        row.showsBar = true;
        break;
    }
    case 1:
        row.statusText = texts().poster().scanningInProgress();
        row.secondLine = label_text::withColon(texts().poster().scrapingInProgress(), texts()) + VisibleName::of(detail.currentFile());
        row.showsBar = true;
        break;
    case 2:
    case 3:
        row.statusText = texts().poster().scanComplete();
        break;
    case 5:
        row.statusText = texts().poster().error();
        break;
    default:
        break;
    }
    // Rows without a bar keep progress 0. A reported 130 becomes 100 and a negative value becomes
    // 0.
    if (row.showsBar) {
        row.progress = static_cast<int>(std::clamp<qint64>(detail.progress(), 0, 100));
    }
    return row;
}

bool isPartnerFolder(const QString& absolutePath)
{
    // The slash in the prefix matters: "/m3u8/a" matches, but a sibling such as "/m3u8x" doesn't.
    return absolutePath == QLatin1String("/m3u8") || absolutePath.startsWith(QLatin1String("/m3u8/"));
}

bool isSafeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

bool isListedFolder(const SdkFileItem& entry)
{
    const QString name = entry.fileName();
    if (!isSafeName(name)) {
        return false;
    }
    static const QStringList alwaysListed {QStringLiteral("vdata"), QStringLiteral("Usb_Copy"), QStringLiteral("下载"),
        QStringLiteral("Download")};
    // This comes before the kind checks, so these names are listed even when the entry is flagged
    // as a file, system or USB item. The comparison is case-sensitive.
    if (alwaysListed.contains(name)) {
        return true;
    }
    return !entry.isFile() && !entry.isSystem() && !entry.isUSB();
}

QString childPath(const QString& current, const QString& name)
{
    // For example, "/a//b/" and "c" give "/a/b/c", and an empty `current` gives "/c".
    QStringList segments = segmentsOf(current);
    segments.append(name);
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString parentPath(const QString& current)
{
    QStringList segments = segmentsOf(current);
    // "/a/b" becomes "/a" and "/a" becomes "/". The check is needed because removeLast() must not
    // be called on an empty list.
    if (!segments.isEmpty()) {
        segments.removeLast();
    }
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

} // namespace PosterSourceRules
