#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_item_paint.h"

#include <QStyledItemDelegate>

struct FileRow;

// Paints one entry of a folder view in list mode, in the columns of the column header: the check
// cell (the grey square for an entry nobody may select), the 40 x 40 picture and the name (cut
// with an ellipsis, a spinner after it while the file is fetched), the modification time centred
// in 200, the size right-aligned in 100. Tinted blue while selected, faintly while the pointer is
// over it; a thin line under each row.
class FileListItem final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 56;
    static constexpr int checkLeft = 16;
    static constexpr int nameLeft = 50;
    static constexpr int iconSize = 40;
    static constexpr int timeWidth = 200;
    static constexpr int sizeWidth = 100;
    static constexpr int rightPadding = 16;

    explicit FileListItem(FileItemPaintContext context, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the check box of a row drawn in `row` lies.
    static QRect checkRect(const QRect& row);
    // The picture's box in a row.
    static QRect iconRect(const QRect& row);
    static void paintRow(QPainter& painter, const QRect& box, const FileRow& row, bool selected, bool hovered,
        ImageLoader* images, qreal dpr);

private:
    FileItemPaintContext context_;
};
