#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/image_loader/image_loader.h"
#include "app/pages/recent/recent_row_geometry.h"
#include "app/pages/widgets/entry_image.h"

#include <QStyledItemDelegate>

class RecentSdk;

// One history entry, as tall as its content (RecentRowGeometry): the date heading in large
// bold text over a thin line, the tick box, the entry's icon, its title and "From <model>" at
// the right end, then the picture grid or the video tile, painted in the row itself.
class RecentRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    RecentRowDelegate(const RecentSdk& sdk, ImageLoader* images, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The picture of a tile: a picture of the group, or the video's thumbnail.
    static EntryImage imageOf(const SdkRecentHistoryItem& entry, const RecentRowGeometry::Tile& tile);
    // The entry's title: "<n>images" for a group, the file name for a video, else empty.
    static QString titleOf(const SdkRecentHistoryItem& entry);
    void setWidth(int width) { width_ = width; }

private:
    const RecentSdk& sdk_;
    ImageLoader* images_;
    int width_ = 800;
};
