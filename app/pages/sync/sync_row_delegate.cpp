/*
 * Draws one row of the sync table as a strip split into cells, and answers hovering and clicking
 * on the same strip. Painting, tooltips and presses each take their cells from cellsOf() on the
 * row's rectangle, so what is drawn and what reacts stay in step. The content comes from the model
 * reference by row number, not through the index's roles. A left button release is turned into the
 * `pressed` signal with the folder's id, and acting on it is left to the receiver.
 */
#include "app/pages/sync/sync_row_delegate.h"

#include "app/pages/sync/sync_row_model.h"
#include "app/pages/sync/sync_table_layout.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

using namespace SyncTableLayout;
using SyncRowRules::Status;

// The pixmap is requested at the rectangle's size and the device's pixel ratio, so it matches the
// place it is drawn in.
void drawIcon(QPainter* painter, const QString& asset, const QRect& rect, qreal dpr, std::optional<QColor> tint = {},
    qreal rotation = 0)
{
    const QPixmap pixmap = AssetLoader::pixmap(asset, rect.size(), dpr, tint);
    if (rotation == 0) {
        painter->drawPixmap(rect, pixmap);
        return;
    }
    // The painter turns about its origin, so the origin is moved to the middle of the icon first
    // and the pixmap drawn around it. Without save and restore, everything painted later would be
    // turned too.
    painter->save();
    painter->translate(rect.center() + QPointF(0.5, 0.5));
    painter->rotate(rotation);
    painter->drawPixmap(QRect(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height()), pixmap);
    painter->restore();
}

void drawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour,
    int flags = Qt::AlignLeft | Qt::AlignVCenter, int size = 14)
{
    // The font is set first because the elision below measures with the painter's current font; a
    // text wider than the rectangle ends in an ellipsis.
    painter->setFont(NasTextStyles::font(size));
    painter->setPen(colour);
    painter->drawText(rect, flags, painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}

void drawRing(QPainter* painter, const QRect& rect, const SyncRowRules::Ring& ring, const QColor& colour)
{
    const NasPalette& colours = NasPalette::current();
    // The pen is 2 wide and half of it falls outside the outline, so the circle is drawn 1 in from
    // each edge to stay within `rect`.
    const QRectF circle = QRectF(rect).adjusted(1, 1, -1, -1);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colours.track, 2));
    painter->drawEllipse(circle);
    if (ring.value > 0) {
        painter->setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // start of 90 * 16 is therefore twelve o'clock, and the negative span runs clockwise: a
        // value of 0.25 gives -1440, a quarter turn.
        painter->drawArc(circle, 90 * 16, -static_cast<int>(ring.value * 360 * 16));
    }
    painter->setFont(NasTextStyles::font(10));
    painter->setPen(colour);
    painter->drawText(rect, Qt::AlignCenter, ring.label);
}

// The status cell's icon, when its status shows one.
std::optional<QString> statusIcon(Status status)
{
    switch (status) {
    case Status::paused:
        return QStringLiteral("sync/icon_sync_stop");
    case Status::inSync:
        return QStringLiteral("sync/icon_sync_complete");
    case Status::notSynced:
        return QStringLiteral("sync/icon_unSync");
    // These statuses are shown by a ring or by text alone; paint() takes the empty result as the
    // sign to write the text.
    default:
        return std::nullopt;
    }
}

void drawRate(QPainter* painter, const QRect& cell, qint64 rate, bool incoming, qreal dpr)
{
    const NasPalette& colours = NasPalette::current();
    const QRect arrow(cell.left(), cell.top() + (cell.height() - 16) / 2, 16, 16);
    // One arrow asset serves both directions: it is drawn as it is for sending and turned by half
    // a circle for receiving.
    drawIcon(painter, QStringLiteral("sync/icon_sharing_out_arrow"), arrow, dpr, colours.success, incoming ? 180 : 0);
    // The text starts after the arrow and a small gap. In a column too narrow for both, the width
    // is held at 0 instead of going negative.
    drawText(painter, QRect(arrow.right() + 5, cell.top(), std::max(0, cell.right() - arrow.right() - 5), cell.height()),
        filesize(rate) + QStringLiteral("/s"), colours.mutedText);
}

} // namespace

// Only a reference to the model is kept, so the model must outlive the delegate.
SyncRowDelegate::SyncRowDelegate(const SyncRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

QSize SyncRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    return {option.rect.width(), rowHeight};
}

void SyncRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is read from `model_`, so the index is checked against that model's row count before
    // at() is called.
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return;
    }
    const SyncRowView& row = model_.at(index.row());
    const auto& texts = appTexts(option.widget);
    const NasPalette& colours = NasPalette::current();
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    // Paired with the restore at the end: the render hint, fonts and pens set in between must not
    // leak into the next item painted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    // The bottom pixel row is left out here and in the hover fill, because the separator line is
    // drawn there.
    painter->fillRect(rect.adjusted(0, 0, 0, -1), colours.surface);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect.adjusted(0, 0, 0, -1), colours.accentTint);
    }
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colours.hairline);
    const Cells cells = cellsOf(rect);

    // Name.
    drawIcon(painter, row.scanning ? QStringLiteral("sync/icon_sync_download") : QStringLiteral("file/icon_file_normal"),
        nameIcon(cells.name), dpr);
    // A name that has a target gets the heading colour, which sets it apart from one without.
    drawText(painter, nameText(cells.name), row.name, row.target.has_value() ? colours.heading : colours.text);

    // Status.
    const QRect status = cells.status.adjusted(0, 0, -8, 0);
    // The ring comes first, then an icon, then plain text. `row.ring` decides on its own, so a row
    // with a ring never reaches the icon or text branches.
    if (row.ring != SyncRowView::Ring::none) {
        const QRect ring(status.left(), status.top() + (status.height() - ringSize) / 2, ringSize, ringSize);
        const QColor colour = row.ring == SyncRowView::Ring::sync ? colours.accent : colours.success;
        drawRing(painter, ring, row.ringFill, colour);
        drawText(painter, QRect(ring.right() + 8, status.top(), std::max(0, status.right() - ring.right() - 8), status.height()),
            SyncRowRules::statusText(row.status, texts), colour);
    } else if (const auto icon = statusIcon(row.status.status)) {
        const QRect mark(status.left(), status.top() + (status.height() - iconSize) / 2, iconSize, iconSize);
        // Only the in-sync icon is tinted; the other status icons are requested without a tint.
        const std::optional<QColor> tint = row.status.status == Status::inSync ? std::optional<QColor>(colours.success)
                                                                              : std::nullopt;
        drawIcon(painter, *icon, mark, dpr, tint);
        // Paused is the one icon status with its text beside it. In-sync and not-synced rows show
        // the bare icon, and their wording appears in the tooltip.
        if (row.status.status == Status::paused) {
            drawText(painter, QRect(mark.right() + 6, status.top(), std::max(0, status.right() - mark.right() - 6), status.height()),
                SyncRowRules::statusText(row.status, texts), colours.mutedText);
        }
    } else {
        const bool error = row.status.status == Status::pathMissing || row.status.status == Status::stoppedByError;
        drawText(painter, status, SyncRowRules::statusText(row.status, texts), error ? colours.danger : colours.mutedText);
    }

    // Devices, sizes and rates.
    drawText(painter, cells.devices, row.devices, colours.mutedText);
    drawText(painter, cells.localSize, row.localSize, colours.mutedText);
    drawText(painter, cells.globalSize, row.globalSize, colours.mutedText);
    // A missing rate leaves its cell empty, with no arrow and no zero.
    if (row.receiveRate.has_value()) {
        drawRate(painter, cells.receive, *row.receiveRate, true, dpr);
    }
    if (row.sendRate.has_value()) {
        drawRate(painter, cells.send, *row.sendRate, false, dpr);
    }

    // Actions.
    drawIcon(painter, QStringLiteral("sync/icon_sync_share"), actionIcon(cells.share), dpr, colours.accent);
    // The icon shows what a press would do, not the present state: a paused row offers start.
    drawIcon(painter, row.paused ? QStringLiteral("sync/icon_sync_start") : QStringLiteral("sync/icon_sync_shutoff"),
        actionIcon(cells.pause), dpr, colours.accent);
    drawIcon(painter, QStringLiteral("sync/icon_sync_setting"), actionIcon(cells.settings), dpr, colours.accent);
    painter->restore();
}

QString SyncRowDelegate::tooltipAt(const QRect& rect, const QPoint& point, int rowIndex, const QWidget* context) const
{
    // This method is public and takes a bare row number, so both ends of the range are checked.
    if (rowIndex < 0 || rowIndex >= model_.rowCount()) {
        return {};
    }
    const SyncRowView& row = model_.at(rowIndex);
    const auto& texts = appTexts(context);
    const Cells cells = cellsOf(rect);
    // The full name is returned, which lets the user read a name that was cut off when painted.
    if (cells.name.contains(point)) {
        return row.name;
    }
    if (cells.status.contains(point)) {
        return SyncRowRules::tooltipText(row.tooltip, texts);
    }
    if (cells.share.contains(point)) {
        return texts.main().share();
    }
    if (cells.pause.contains(point)) {
        return row.paused ? texts.onlineDownload().start() : texts.mine().pauseSync();
    }
    if (cells.settings.contains(point)) {
        return texts.mine().settings();
    }
    return {};
}

bool SyncRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // Only a tooltip request on a valid row is handled here; other help events go to the base
    // class.
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString tip = tooltipAt(option.rect, event->pos(), index.row(), view);
    if (tip.isEmpty()) {
        // Hides a tip left over from a neighbouring cell when the pointer moves to a spot without
        // one. Returning true here also keeps the base class from showing a tooltip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Qt hides the tip once the pointer leaves the rectangle passed last, which is given in the
    // viewport's coordinates.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

bool SyncRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* /*model*/, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // Acting on the release gives one signal per click. The type check also makes the cast to
    // QMouseEvent below valid.
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= model_.rowCount()) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    // The id is copied because a slot connected to `pressed` may change the model while the signal
    // is being delivered.
    const QString id = model_.at(index.row()).id;
    const Cells cells = cellsOf(option.rect);
    const QPoint point = mouse->position().toPoint();
    // The union also covers the gap between icon and text, so a click there counts as the name.
    // For the actions the whole cell reacts, not just the icon inside it.
    if (nameText(cells.name).united(nameIcon(cells.name)).contains(point)) {
        Q_EMIT pressed(id, Press::name);
    } else if (cells.share.contains(point)) {
        Q_EMIT pressed(id, Press::share);
    } else if (cells.pause.contains(point)) {
        Q_EMIT pressed(id, Press::pause);
    } else if (cells.settings.contains(point)) {
        Q_EMIT pressed(id, Press::settings);
    }
    // A left release counts as handled even when it hits no pressable cell.
    return true;
}
