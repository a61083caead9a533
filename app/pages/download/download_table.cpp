/*
 * Presents a download list as a header above hand-painted rows, and swaps it for a spinner or an
 * empty state when needed. Header, painting, tooltips and icon hit-testing all take their geometry
 * from DownloadColumns::layout, which keeps them aligned. A delegate subclass supplies cell
 * contents and actions by row number, and a left release on an icon comes out as actionPressed
 * with the row and the action's id. The visible face follows from the loading flag and the model's
 * row count, and is chosen again whenever either may have changed.
 */
#include "app/pages/download/download_table.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/circular_spinner.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int leftMargin = 24;
constexpr int progressWidth = 100;
constexpr int progressHeight = 6;

} // namespace

// For width 800 and fixed widths 100 and 200, the first column gets 800 - 24 - 300 = 476, giving
// (24, 476), (500, 100) and (600, 200), which ends exactly at 800. The result has at least the
// first column, so callers may use back() on it.
std::vector<std::pair<int, int>> DownloadColumns::layout(int width) const
{
    int fixed = 0;
    for (const int column : fixedWidths) {
        fixed += column;
    }
    // Below the minimum of 80 the columns no longer fit and run past the right edge: at width 300
    // with the same fixed widths the last one ends at 404.
    const int first = std::max(80, width - leftMargin - fixed);
    std::vector<std::pair<int, int>> result;
    result.emplace_back(leftMargin, first);
    int left = leftMargin + first;
    for (const int column : fixedWidths) {
        result.emplace_back(left, column);
        left += column;
    }
    return result;
}

DownloadTableDelegate::DownloadTableDelegate(DownloadColumns columns, QObject* parent)
    : QStyledItemDelegate(parent)
    , columns_(std::move(columns))
{
}

QSize DownloadTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void DownloadTableDelegate::drawText(QPainter& painter, const QRect& cell, const QString& text, const QColor& colour,
    Qt::Alignment alignment, int size)
{
    // One painter serves all cells of a row, so font and pen are restored for the next cell.
    painter.save();
    const QFont font = NasTextStyles::font(size);
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetrics metrics(font);
    // Leaves 8 free at the right so that neighbouring columns do not touch.
    const QRect inner = cell.adjusted(0, 0, -8, 0);
    painter.drawText(inner, static_cast<int>(alignment), metrics.elidedText(text, Qt::ElideRight, inner.width()));
    painter.restore();
}

void DownloadTableDelegate::drawProgress(QPainter& painter, const QRect& cell, double ratio, const QColor& fill,
    const QString& percent, const QColor& percentColour)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 48 high cell at top 0, center().y() is 23, so the bar spans 20 to 26.
    const QRectF track(cell.left(), cell.center().y() - progressHeight / 2.0, progressWidth, progressHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.track);
    painter.drawRoundedRect(track, progressHeight / 2.0, progressHeight / 2.0);
    // A ratio outside 0 to 1 is drawn as an empty or a full bar; 0.42 fills 42 of the 100.
    const double filled = std::clamp(ratio, 0.0, 1.0) * progressWidth;
    if (filled > 0) {
        painter.setBrush(fill);
        // The full rounded bar is drawn again through a clip, not a narrower one. A fill only 2
        // wide then still follows the round left end of the track.
        painter.setClipRect(QRectF(track.left(), track.top(), filled, track.height()));
        painter.drawRoundedRect(track, progressHeight / 2.0, progressHeight / 2.0);
        // Without this the percentage, which lies to the right of the clip, would not appear.
        painter.setClipping(false);
    }
    // The percentage takes what is left of the cell, without the cell's right margin.
    painter.setFont(NasTextStyles::font(14));
    painter.setPen(percentColour);
    const QRect text(cell.left() + progressWidth + 5, cell.top(), cell.width() - progressWidth - 5, cell.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, percent);
    painter.restore();
}

void DownloadTableDelegate::drawWrapped(QPainter& painter, const QRect& cell, const QString& text, const QColor& colour)
{
    painter.save();
    const QFont font = NasTextStyles::font(14);
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetrics metrics(font);
    const QRect inner = cell.adjusted(0, 2, -8, -2);
    // Two lines at most; the second is elided.
    const QStringList words = text.split(QLatin1Char(' '));
    QString first;
    int used = 0;
    for (; used < words.size(); ++used) {
        const QString tried = first.isEmpty() ? words.at(used) : first + QLatin1Char(' ') + words.at(used);
        // The first word is taken even when it is too wide, and is elided later. Without the
        // isEmpty() test such a word would end the loop at once and leave the first line blank.
        if (metrics.horizontalAdvance(tried) > inner.width() && !first.isEmpty()) {
            break;
        }
        first = tried;
    }
    // Everything from the first word that did not fit; when this is empty, the single line is
    // centred in the cell.
    const QString second = words.mid(used).join(QLatin1Char(' '));
    if (second.isEmpty()) {
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(first, Qt::ElideRight, inner.width()));
    } else {
        const int lineHeight = metrics.height();
        // The two lines meet at the cell's centre: with a centre of 23 and a line height of 18
        // they start at 5 and 23.
        const int top = inner.center().y() - lineHeight;
        painter.drawText(QRect(inner.left(), top, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(first, Qt::ElideRight, inner.width()));
        painter.drawText(QRect(inner.left(), top + lineHeight, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(second, Qt::ElideRight, inner.width()));
    }
    painter.restore();
}

// Centres the icons as a group in the last column and returns them in the coordinates of rowRect.
// Painting, clicks and tooltips each call this afresh, so an icon reacts exactly where it is
// drawn. Two icons of 26 take 26 + 9 + 26 = 61; in a column at 600 that is 120 wide they start at
// 629 and 664.
std::vector<std::pair<RowAction, QRect>> DownloadTableDelegate::actionRects(int row, const QRect& rowRect) const
{
    const auto cells = columns_.layout(rowRect.width());
    const auto& [left, width] = cells.back();
    const std::vector<RowAction> offered = actions(row);
    int total = 0;
    for (const RowAction& action : offered) {
        total += action.size;
    }
    // The size is cast before subtracting, so a row without actions gives -1, raised to 0, instead
    // of a wrapped unsigned value.
    total += actionGap * std::max<int>(0, static_cast<int>(offered.size()) - 1);
    int x = rowRect.left() + left + (width - total) / 2;
    std::vector<std::pair<RowAction, QRect>> rects;
    for (const RowAction& action : offered) {
        rects.emplace_back(action, QRect(x, rowRect.center().y() - action.size / 2, action.size, action.size));
        x += action.size + actionGap;
    }
    return rects;
}

// Draws the whole row without calling the base class, so the style adds no text, selection or
// focus frame. The order matters: the hover tint goes first, as it would cover the cells, and the
// line goes last.
void DownloadTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NasPalette& palette = NasPalette::current();
    const QRect rowRect = option.rect;
    painter->save();
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rowRect, palette.accentTint);
    }
    const auto cells = columns_.layout(rowRect.width());
    // Stops before the last column, which belongs to the action icons and is never passed to
    // paintCell.
    for (std::size_t column = 0; column + 1 < cells.size(); ++column) {
        const QRect cell(rowRect.left() + cells[column].first, rowRect.top(), cells[column].second, rowRect.height());
        paintCell(*painter, cell, index.row(), static_cast<int>(column));
    }
    // The pixmaps are requested at the screen's pixel ratio so that icons stay sharp on scaled
    // displays.
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    for (const auto& [action, rect] : actionRects(index.row(), rowRect)) {
        painter->drawPixmap(rect, AssetLoader::pixmap(action.icon, rect.size(), dpr));
    }
    painter->setPen(palette.hairline);
    // bottom() is the last pixel line inside the row, so the next row does not paint over it.
    painter->drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
    painter->restore();
}

bool DownloadTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // Only the release position is tested. A hit returns true and keeps the event from the base
    // class, while a release in the gap between icons goes on to it.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (const auto& [action, rect] : actionRects(index.row(), option.rect)) {
                if (rect.contains(mouse->position().toPoint())) {
                    Q_EMIT actionPressed(index.row(), action.id);
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool DownloadTableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // An icon's tooltip comes before the cell's. The search through the cells leaves out the last
    // column, so an icon without a tooltip shows none.
    QString tip;
    for (const auto& [action, rect] : actionRects(index.row(), option.rect)) {
        if (rect.contains(event->pos())) {
            tip = action.tooltip;
        }
    }
    if (tip.isEmpty()) {
        const auto cells = columns_.layout(option.rect.width());
        for (std::size_t column = 0; column + 1 < cells.size(); ++column) {
            const int left = option.rect.left() + cells[column].first;
            // The right edge is exclusive, so a point on a border belongs to one column: with
            // columns at 24 and 500, x = 500 falls in the second.
            if (event->pos().x() >= left && event->pos().x() < left + cells[column].second) {
                tip = cellTooltip(index.row(), static_cast<int>(column));
            }
        }
    }
    if (tip.isEmpty()) {
        // Hides a tip left over from another cell. Returning true also keeps the base class from
        // showing the model's own tooltip text.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

// The header keeps its own copy of the columns and lines up with the rows only if it gets the same
// widths as the delegate.
DownloadTableHeader::DownloadTableHeader(DownloadColumns columns, std::function<QStringList()> titles, QWidget* parent)
    : QWidget(parent)
    , columns_(std::move(columns))
    , titles_(std::move(titles))
{
    setFixedHeight(DownloadTableDelegate::rowHeight);
}

void DownloadTableHeader::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.fillRect(rect(), palette.surface);
    const QStringList texts = titles_();
    const auto cells = columns_.layout(width());
    const QFont font = NasTextStyles::font(14, 500);
    painter.setFont(font);
    painter.setPen(palette.mutedText);
    const QFontMetrics metrics(font);
    // Columns without a title stay blank and surplus titles are ignored.
    for (std::size_t column = 0; column < cells.size() && column < static_cast<std::size_t>(texts.size()); ++column) {
        // The last title is centred because the icons below it are.
        const bool last = column + 1 == cells.size();
        const QRect cell(cells[column].first, 0, cells[column].second - 8, height());
        const int flags = static_cast<int>(Qt::AlignVCenter | (last ? Qt::AlignHCenter : Qt::AlignLeft));
        painter.drawText(cell, flags, metrics.elidedText(texts.at(static_cast<qsizetype>(column)), Qt::ElideRight, cell.width()));
    }
    painter.setPen(palette.hairline);
    painter.drawLine(0, 0, width(), 0);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void DownloadTableHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The titles are fetched while painting, so a repaint is enough to show the new language.
        update();
    }
}

// The table takes over the delegate, the header and the empty state: the first by setParent, the
// others through the layouts. The model is not reparented and must outlive its use here. Widgets
// created without a parent get one when they are added to a layout.
DownloadTable::DownloadTable(QAbstractItemModel* model, DownloadTableDelegate* delegate, DownloadTableHeader* header,
    QWidget* emptyState, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , delegate_(delegate)
    , view_(new QListView)
    , rows_(new QWidget)
    , spinnerPage_(new QWidget)
    , spinner_(new CircularSpinner(CircularSpinner::Options {60, 5, {}, NasPalette::current().track}))
    , empty_(emptyState)
    , faces_(new QStackedLayout(this))
{
    delegate_->setParent(this);
    setAutoFillBackground(true);
    QPalette white = palette();
    // The colour is read once, here, and fills the area behind all three faces.
    white.setColor(QPalette::Window, NasPalette::current().surface);
    setPalette(white);
    auto* rowsColumn = new QVBoxLayout(rows_);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    rowsColumn->addWidget(header);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // Lets the view measure one row for all, which is valid because sizeHint gives each row the
    // same height.
    view_->setUniformItemSizes(true);
    // Together with WA_Hover below, this makes the view follow the mouse with no button held,
    // which the hover tint in paint() depends on.
    view_->setMouseTracking(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->viewport()->setAttribute(Qt::WA_Hover);
    view_->setObjectName(QStringLiteral("downloadRows"));
    rowsColumn->addWidget(view_, 1);

    auto* spinnerColumn = new QVBoxLayout(spinnerPage_);
    spinnerColumn->setContentsMargins(0, 100, 0, 0);
    spinnerColumn->addWidget(spinner_, 0, Qt::AlignHCenter | Qt::AlignTop);
    spinnerColumn->addStretch(1);

    faces_->addWidget(spinnerPage_);
    faces_->addWidget(empty_);
    faces_->addWidget(rows_);
    const auto follow = [this] { refreshFace(); };
    // Only changes that can make the list empty or non-empty matter here; changed data in existing
    // rows cannot alter the face.
    connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(model_, &QAbstractItemModel::modelReset, this, follow);
    refreshFace();
}

void DownloadTable::setLoading(bool loading)
{
    loading_ = loading;
    refreshFace();
}

DownloadTable::Face DownloadTable::face() const
{
    // Read from the stack itself, so the answer cannot differ from what is on show.
    if (faces_->currentWidget() == spinnerPage_) {
        return Face::spinner;
    }
    return faces_->currentWidget() == empty_ ? Face::empty : Face::rows;
}

void DownloadTable::refreshFace()
{
    // Loading wins even when rows exist. Rows that arrive meanwhile appear once setLoading(false)
    // chooses the face again.
    if (loading_) {
        faces_->setCurrentWidget(spinnerPage_);
    } else if (model_->rowCount() == 0) {
        faces_->setCurrentWidget(empty_);
    } else {
        faces_->setCurrentWidget(rows_);
    }
}
