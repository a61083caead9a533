#include "app/pages/download/m3u8_rules.h"

#include "app/pages/download/aria2_rules.h"
#include "nas_core/format/file_size.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace m3u8 {

namespace {

QString decoded(const QString& dest)
{
    return QUrl::fromPercentEncoding(dest.toUtf8());
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString getName(const M3u8Task& task, bool full)
{
    const QString whole = decoded(task.dest);
    const QString name = whole.mid(whole.indexOf(QLatin1Char('/')) + 1);
    return VisibleName::of(aria2::cut(name, full ? tooltipLength : rowNameLength));
}

QString getDuration(qint64 seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds % 3600 / 60) + QLatin1Char(':')
        + twoDigits(seconds % 60);
}

double ratioOf(const M3u8Task& task)
{
    if (task.hadcount < 1 || task.totalcount < 1) {
        return 0.0;
    }
    return std::min(1.0, static_cast<double>(task.hadcount) / static_cast<double>(task.totalcount));
}

int percentOf(const M3u8Task& task)
{
    return aria2::percentOf(task.hadcount, task.totalcount);
}

QString getDownloadSpeed(const M3u8Task& task)
{
    static const QString none = QStringLiteral("0 KB/s");
    if (task.status == QLatin1String("stop") || task.status == QLatin1String("pending") || !task.bitrate) {
        return none;
    }
    const double bytes = *task.bitrate / 8.0;
    if (!std::isfinite(bytes) || bytes < 0) {
        return none;
    }
    // Rounded to one decimal, then its whole part; far beyond any link's rate it stops growing.
    const double rounded = std::trunc(std::round(std::min(bytes, 1e15) * 10.0) / 10.0);
    return filesize(static_cast<qint64>(rounded)) + QStringLiteral("/s");
}

QString getStatusName(const QString& status, const nas_file_manager::Translations& texts)
{
    if (status == QLatin1String("start")) {
        return texts.onlineDownload().underWay();
    }
    if (status == QLatin1String("stop")) {
        return texts.onlineDownload().stop();
    }
    if (status == QLatin1String("pending")) {
        return texts.mine().waiting();
    }
    if (status == QLatin1String("complete")) {
        return texts.onlineDownload().mergeIntoMP4Format();
    }
    if (status == QLatin1String("done")) {
        return texts.mine().completed();
    }
    if (status == QLatin1String("error")) {
        return texts.onlineDownload().mistake();
    }
    return QString();
}

std::optional<QString> removablePath(const QString& dest)
{
    const QString path = decoded(dest);
    const QStringList pieces = path.split(QLatin1Char('/'));
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    if (pieces.front() != QLatin1String("Download") && pieces.front() != QStringLiteral("下载")) {
        return std::nullopt;
    }
    for (const QString& piece : pieces) {
        if (!aria2::isSegment(piece)) {
            return std::nullopt;
        }
    }
    return QLatin1Char('/') + path;
}

QString folderOf(const QString& dest)
{
    return dest.startsWith(QLatin1String("Download")) ? QStringLiteral("/Download") : QStringLiteral("/下载");
}

} // namespace m3u8
