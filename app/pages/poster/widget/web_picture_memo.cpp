/*
 * Keeps decoded pictures in a cost-bounded cache and failed addresses in a set, both in one
 * process-wide memo. Keeping a picture lifts its address's failure mark; marking a failure leaves
 * cached pictures alone.
 */
#include "app/pages/poster/widget/web_picture_memo.h"

#include <QCache>
#include <QSet>

namespace WebPictureMemo {

namespace {

struct Memo {
    // The budget is in KiB, 32768 in all, and must stay in the unit of the costs given in keep().
    QCache<QString, QPixmap> pictures {static_cast<int>(maxBytes / 1024)};
    QSet<QString> failed;
};

Memo& memo()
{
    static Memo kept;
    return kept;
}

QString keyOf(const QString& address, QSize pixels)
{
    return QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height()) + QLatin1Char(' ') + address;
}

} // namespace

std::optional<QPixmap> find(const QString& address, QSize pixels)
{
    if (const QPixmap* found = memo().pictures.object(keyOf(address, pixels))) {
        return *found;
    }
    return std::nullopt;
}

bool hasFailed(const QString& address)
{
    return memo().failed.contains(address);
}

void keep(const QString& address, QSize pixels, const QPixmap& picture)
{
    // Costs in KiB.
    const qint64 bytes = static_cast<qint64>(picture.width()) * picture.height() * 4;
    // The cache takes ownership of the new pixmap. 300 x 200 pixels are 240000 bytes and cost 234;
    // a tiny picture still costs 1.
    memo().pictures.insert(keyOf(address, pixels), new QPixmap(picture), static_cast<int>(std::max<qint64>(1, bytes / 1024)));
    memo().failed.remove(address);
}

void fail(const QString& address)
{
    // A full set is dropped whole, so the failure after the 2000th leaves one entry.
    if (memo().failed.size() >= maxFailures) {
        memo().failed.clear();
    }
    memo().failed.insert(address);
}

void clear()
{
    memo().pictures.clear();
    memo().failed.clear();
}

} // namespace WebPictureMemo
