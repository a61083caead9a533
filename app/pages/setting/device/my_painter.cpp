/*
 * Paints a proportional storage bar and its legend from the same kind of segment list. Both follow
 * one pattern: setSegments turns the data into ready-made pieces or entries and asks for a
 * repaint, and paintEvent only draws what was prepared. The bar also depends on its width, so it
 * repeats its layout on resize, while the legend works out its cell widths as it paints.
 */
#include "app/pages/setting/device/my_painter.h"

#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"

#include <QPaintEvent>
#include <QPainter>

MyPainter::MyPainter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storageBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MyPainter::setSegments(QList<storage_chart::Data> segments, qint64 totalUnits)
{
    segments_ = std::move(segments);
    totalUnits_ = totalUnits;
    layOut();
    update();
}

// Scales units to pixels and places the spans end to end. With a width of 200 and 100 total units,
// segments of 25 and 50 units give 2 pixels per unit and cover 0 to 50 and 50 to 150; the last 50
// pixels stay unpainted. A total of 0 or less leaves no pieces, which also avoids the division by
// zero.
void MyPainter::layOut()
{
    pieces_.clear();
    if (segments_.isEmpty() || totalUnits_ <= 0) {
        return;
    }
    pieces_.reserve(static_cast<std::size_t>(segments_.size()));
    const double perUnit = static_cast<double>(width()) / static_cast<double>(totalUnits_);
    double left = 0;
    for (const storage_chart::Data& segment : std::as_const(segments_)) {
        // Negative units count as 0, so a segment can't pull the following ones back to the left.
        const double span = perUnit * static_cast<double>(std::max<qint64>(segment.units, 0));
        if (span > 0) {
            pieces_.push_back({QRectF(left, 0, span, barHeight), segment.color});
        }
        left += span;
    }
}

void MyPainter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MyPainter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    for (const Piece& piece : pieces_) {
        painter.fillRect(piece.rect, piece.color);
    }
}

StorageLegend::StorageLegend(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storageLegend"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StorageLegend::setSegments(QList<storage_chart::Data> segments)
{
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(segments.size()));
    for (const storage_chart::Data& segment : std::as_const(segments)) {
        entries_.push_back({segment.name, filesize(segment.bytes), segment.color});
    }
    // Rounds up to whole rows: 4 entries give (4 + 2) / 3 = 2 rows and a height of 76, while no
    // entries give 0 rows and a height of 0.
    const qsizetype rows = (static_cast<qsizetype>(entries_.size()) + columns - 1) / columns;
    setFixedHeight(static_cast<int>(rows) * rowHeight);
    updateGeometry();
    update();
}

QSize StorageLegend::sizeHint() const
{
    const auto rows = static_cast<int>((entries_.size() + columns - 1) / columns);
    return {300, rows * rowHeight};
}

void StorageLegend::paintEvent(QPaintEvent* event)
{
    if (entries_.empty()) {
        return;
    }
    QPainter painter(this);
    const NasPalette& palette = NasPalette::current();
    const int gap = 10;
    // The gaps lie only between columns: a width of 320 leaves (320 - 20) / 3 = 100 per cell, with
    // cells starting at 0, 110 and 220.
    const double cellWidth = (width() - gap * (columns - 1)) / static_cast<double>(columns);
    const QFontMetrics metrics(font());
    // Only the rows in the exposed area.
    const int firstRow = std::max(0, event->rect().top() / rowHeight);
    // QRect::bottom() is the last row of pixels inside the rectangle, so this row still needs
    // painting and the loop includes it.
    const int lastRow = event->rect().bottom() / rowHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
            // Entries fill row by row, so the first index past the end means that no later cell
            // has an entry either.
            if (index >= entries_.size()) {
                return;
            }
            const Entry& entry = entries_[index];
            const double left = column * (cellWidth + gap);
            const int top = row * rowHeight;
            painter.fillRect(QRectF(left, top + 4, 10, 10), entry.color);
            // The text starts 16 pixels into the cell, after the 10 pixel square; a very narrow
            // cell gives width 0 instead of a negative one.
            const int textWidth = std::max(0, static_cast<int>(cellWidth) - 16);
            painter.setPen(palette.text);
            painter.drawText(QRectF(left + 16, top, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(entry.name, Qt::ElideRight, textWidth));
            painter.setPen(palette.secondaryText);
            painter.drawText(QRectF(left + 16, top + 18, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, entry.amount);
        }
    }
}
