#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_item_paint.h"

#include <QStyledItemDelegate>

#include <array>
#include <utility>

// One favourite, 60 high, in the column header's parts (name 6, time 2, size 1): the 36 x 36
// picture, the name (a spinner after it while the opener fetches it), the modification time,
// the size of a file (nothing for a folder). A hover tint; a thin line under each row.
class FavoriteRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 60;
    // The file page's picture size, so that the entry view's requests are the ones drawn.
    static constexpr int iconSize = 40;
    static constexpr int sidePadding = 16;

    explicit FavoriteRowDelegate(FileItemPaintContext context, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The columns' x and widths for a row `width` wide: name, time, size.
    static std::array<std::pair<int, int>, 3> columns(int left, int width);

private:
    FileItemPaintContext context_;
};
