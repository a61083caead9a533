/*
 * Lays out and paints the tiles of a folder grid. columnsFor() turns the view's width into a
 * number of columns and cellFor() into a cell. tileRect() takes the gap off that cell, and
 * checkRect() and iconRect() place their boxes inside the tile. The view calls paint(), which
 * looks up the row and its selection through the context and hands them to the static paintTile().
 * sizeHint() answers with the size last given to setCell(), so that size has to be renewed when
 * the width changes.
 */
#include "app/pages/file/file_grid_item.h"

#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_state.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int nameSize = 13;
constexpr int nameLines = 2;

// Up to two lines of the name, the second cut with an ellipsis.
QStringList nameLinesOf(const QString& name, const QFont& font, int width)
{
    // The layout only finds where the lines break; the caller draws the returned strings itself.
    QStringList lines;
    QTextLayout layout(name, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word when a long name offers no other place.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (lines.size() < nameLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the line's start and length are read, since setting it is
        // what fills the line.
        line.setLineWidth(width);
        if (lines.size() == nameLines - 1) {
            // Takes all the rest of the name, not just what fits this line, so that the ellipsis
            // appears exactly when something is left over.
            lines.append(metrics.elidedText(name.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(name.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

FileGridItem::FileGridItem(FileItemPaintContext context, QObject* parent)
    : QStyledItemDelegate(parent)
    , context_(context)
{
}

int FileGridItem::columnsFor(int width)
{
    // Tiles no wider than 130 with 10 between them: as few columns as that allows.
    return std::max(1, static_cast<int>(std::ceil(static_cast<double>(std::max(1, width) + gap) / (maxTileWidth + gap))));
}

QSize FileGridItem::cellFor(int width)
{
    // Example: a width of 550 gives 560 / 140 = 4 columns, cells of 137, tiles of 127 and a cell
    // height of 159 + 10 = 169. The integer division leaves the 2 spare pixels unused.
    const int columns = columnsFor(width);
    // At least gap + 1, so that a tile is never narrower than one pixel, even in a view with no
    // width yet.
    const int cellWidth = std::max(gap + 1, std::max(1, width) / columns);
    const int tileWidth = cellWidth - gap;
    return QSize(cellWidth, static_cast<int>(std::lround(tileWidth / aspect)) + gap);
}

QRect FileGridItem::tileRect(const QRect& cell)
{
    return cell.adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2);
}

QRect FileGridItem::checkRect(const QRect& cell)
{
    const QRect tile = tileRect(cell);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the box ends 8 pixels
    // from the tile's right edge and starts 8 below its top.
    return QRect(tile.right() - 8 - FileItemPaint::checkSize + 1, tile.top() + 8, FileItemPaint::checkSize,
        FileItemPaint::checkSize);
}

QRect FileGridItem::iconRect(const QRect& cell)
{
    const QRect tile = tileRect(cell);
    const QFontMetrics metrics(NasTextStyles::font(nameSize));
    // Room for two lines is kept even for a short name, so the pictures of a row stay level.
    const int nameHeight = metrics.lineSpacing() * nameLines;
    const int room = std::max(0, tile.height() - iconSize - nameHeight);
    // Three equal spaces: above the picture, between picture and name, and below the name. In a
    // tile too low for its contents they shrink to 0.
    const int space = room / 3;
    return QRect(tile.center().x() - iconSize / 2 + 1, tile.top() + space, iconSize, iconSize);
}

void FileGridItem::paintTile(QPainter& painter, const QRect& cell, const FileRow& row, bool selected, ImageLoader* images,
    qreal dpr)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    const QRect tile = tileRect(cell);
    if (selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = palette.accent;
        tint.setAlphaF(0.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(tile, 6, 6);
    }
    const QRect icon = iconRect(cell);
    FileItemPaint::entryImage(painter, icon, row.image, images, dpr);

    const QFont font = NasTextStyles::font(nameSize);
    painter.setFont(font);
    painter.setPen(palette.heading);
    const QFontMetrics metrics(font);
    const int textWidth = std::max(1, tile.width() - 8);
    const QStringList lines = nameLinesOf(row.name, font, textWidth);
    // The same sum as in iconRect(); change both together, or the name loses its even distance
    // from the picture.
    const int space = std::max(0, tile.height() - iconSize - metrics.lineSpacing() * nameLines) / 3;
    int y = icon.bottom() + 1 + space;
    for (const QString& line : lines) {
        painter.drawText(QRect(tile.left() + 4, y, textWidth, metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
    if (row.selectable) {
        FileItemPaint::buildCheck(painter, checkRect(cell), selected, false);
    }
    // Drawn after the picture so that it lies on top of it, at twice the list's spinner size.
    if (row.status == 2) {
        const int side = FileItemPaint::spinnerSize * 2;
        FileItemPaint::spinner(painter, QRect(icon.center().x() - side / 2, icon.center().y() - side / 2, side, side));
    }
    painter.restore();
}

void FileGridItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a model, or for an index it has no row for, the cell stays blank.
    const FileRow* row = context_.model != nullptr ? context_.model->rowAt(index.row()) : nullptr;
    if (row == nullptr) {
        return;
    }
    const bool selected = context_.state != nullptr && context_.state->isSelected(row->path);
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    paintTile(*painter, option.rect, *row, selected, context_.images, dpr);
}

QSize FileGridItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cell_;
}
