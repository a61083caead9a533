/*
 * Draws every row of a job list straight from the model's job and turns a left-button release in a
 * row into one signal. Painting and hit testing both take the button rectangles from
 * task_row_layout::buttonsOf with the same kind and row rectangle, so a press matches the face
 * that was drawn. Both also fetch the job from model_ by the row number of the view's index, so
 * the view must show the rows of that model in the same order. No layout or text is kept between
 * calls.
 */
#include "nas_task/pages/task_row_delegate.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_task/controller/job_list_model.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

namespace {

// The pixmap is requested for the rectangle's logical size and the device's pixel ratio together,
// so that a high-density screen gets enough pixels for the same place on screen.
void drawIcon(QPainter* painter, const QString& asset, const QRect& rect, qreal dpr)
{
    const QPixmap pixmap = AssetLoader::pixmap(asset, rect.size(), dpr);
    painter->drawPixmap(rect, pixmap);
}

// The font is set before fontMetrics() is read, because the elision must measure with the font
// that draws. Font and pen stay changed on the painter afterwards; callers rely on paint()'s save
// and restore to undo that.
void drawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour, int flags,
    int size = 14)
{
    painter->setFont(NasTextStyles::font(size));
    painter->setPen(colour);
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, flags, shown);
}

// Draws the full track first and the done part over it. At a width of 200, a value of 0.375 gives
// a done part of 75 pixels; 1.7 is cut to 1.0 and fills the track, and 0 or less leaves the track
// bare.
void drawBar(QPainter* painter, const QRect& rect, double value)
{
    const NasPalette& colours = NasPalette::current();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colours.track);
    painter->drawRoundedRect(rect, 2, 2);
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped > 0.0) {
        QRect done = rect;
        done.setWidth(static_cast<int>(rect.width() * clamped));
        painter->setBrush(colours.accent);
        painter->drawRoundedRect(done, 2, 2);
    }
}

} // namespace

TaskRowDelegate::TaskRowDelegate(const JobListModel& model, task_rows::RowKind kind, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , kind_(kind)
{
}

// The height is the same for every row, whatever lines its job shows, and the fixed offsets in
// paint() count on it. The width is simply the one the view offers.
QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    return {option.rect.width(), task_row_layout::rowHeight};
}

void TaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A valid index only says something about the view's own model. The second test keeps
    // model_.at() within range if the two disagree on the number of rows.
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return;
    }
    using namespace task_row_layout;
    const JobDetail& job = model_.at(index.row());
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const auto kind = kind_;
    const NasPalette& colours = NasPalette::current();
    const TaskletStatus status = job.rStatus();
    const bool finished = task_rows::isFinished(status);

    // The helpers leave fonts, pens and brushes behind, and the view goes on with the same painter
    // for the next rows. The early return above comes before this save, so each save has its
    // restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    // The background stops one pixel short, and the divider takes that last pixel: with a row from
    // 0 and 72 high, the fill covers 0 to 70 and the divider lies at 71, which is what bottom()
    // returns.
    painter->fillRect(row.adjusted(0, 0, 0, -1), colours.window);
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), colours.divider);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(row.adjusted(0, 0, 0, -1), colours.accentTint);
    }
    const Cells cells = cellsOf(row);

    // Name cell: icon, then the name over the status text.
    const QRect icon(cells.name.left(), row.top() + (row.height() - iconSize) / 2, iconSize, iconSize);
    drawIcon(painter, task_rows::rowIcon(job.isFile(), job.name()), icon, dpr);
    // QRect::right() is the last pixel inside, so adding 11 leaves a gap of 10 after the icon. In
    // a name cell narrower than the icon and gap the width would turn negative; it is held at 0.
    const QRect texts(icon.right() + 11, row.top(), std::max(0, cells.name.right() - icon.right() - 11), row.height());
    // The two lines share the 72 pixels of the row: the name takes 14 to 36 and the status text 38
    // to 58, counted from the top.
    drawText(painter, QRect(texts.left(), texts.top() + 14, texts.width(), 22), job.name(), colours.strongText,
        Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, QRect(texts.left(), texts.top() + 38, texts.width(), 20), task_rows::statusText(job, kind), colours.secondaryText,
        Qt::AlignLeft | Qt::AlignVCenter, 12);

    // Size cell.
    drawText(painter, cells.size, task_rows::sizeText(job.job.done, job.job.size), colours.secondaryText, Qt::AlignCenter);

    // Status cell: completion line or progress bar, then the speed and error lines.
    int line = row.top() + 12;
    const QRect statusCell = cells.status;
    if (finished) {
        // The text must be measured before drawText() is called, so its font is set here too; it
        // has to be the size 14 that drawText() uses by default.
        painter->setFont(NasTextStyles::font(14));
        const QString text = task_rows::completionText(job);
        const int textWidth = painter->fontMetrics().horizontalAdvance(text);
        // Centres the 15 pixel icon and the text as one block: in a cell of 200 with a text of 85,
        // both sides get (200 - 15 - 85) / 2 = 50. A text too wide for the cell starts at the left
        // edge and is elided.
        const int left = statusCell.left() + std::max(0, (statusCell.width() - 15 - textWidth) / 2);
        drawIcon(painter, task_rows::completionIcon(job), QRect(left, line + 4, 15, 15), dpr);
        drawText(painter, QRect(left + 15, line, statusCell.right() - left - 15, 22), text, colours.secondaryText,
            Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        drawBar(painter, QRect(statusCell.left(), line + 8, statusCell.width(), 4),
            task_rows::progressOf(job.job.done, job.job.size, kind));
    }
    // From here the lines stack: the speed line starts 36 below the row's top and the error line
    // at 54, where its 18 pixels end exactly at the row height of 72. Without a speed line the
    // error moves up to 36.
    line += 24;
    if (const auto speed = task_rows::speedLineOf(job)) {
        painter->setFont(NasTextStyles::font(12));
        // Measured in the size 12 font that draws it, because the remaining time starts right
        // where the speed text ends.
        const int speedWidth = painter->fontMetrics().horizontalAdvance(speed->speed);
        drawText(painter, QRect(statusCell.left(), line, statusCell.width(), 18), speed->speed, colours.accent,
            Qt::AlignLeft | Qt::AlignVCenter, 12);
        if (!speed->remaining.isEmpty()) {
            drawText(painter, QRect(statusCell.left() + speedWidth, line, std::max(0, statusCell.width() - speedWidth), 18),
                speed->remaining, colours.strongText, Qt::AlignLeft | Qt::AlignVCenter, 12);
        }
        line += 18;
    }
    if (const auto error = task_rows::errorLineOf(job)) {
        drawText(painter, QRect(statusCell.left(), line, statusCell.width(), 18), *error, colours.danger,
            Qt::AlignLeft | Qt::AlignVCenter, 12);
    }

    // Operation cell.
    for (const ButtonFace& face : buttonsOf(job, kind, row)) {
        // An empty text marks an icon button; buttonsOf() uses the same test when it chooses the
        // button's width.
        if (face.text.isEmpty()) {
            drawIcon(painter, face.icon, face.rect, dpr);
        } else {
            drawText(painter, face.rect, face.text, colours.accent, Qt::AlignCenter, textButtonSize);
        }
    }
    painter->restore();
}

// Returning false leaves the event to the view's own handling; true marks it as used. Every left
// release on a valid row emits exactly one signal, and the first button containing the point wins
// over the row.
bool TaskRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* /*model*/, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= model_.rowCount()) {
        return false;
    }
    // The cast relies on the type test above, since only mouse events carry this type.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const JobDetail& job = model_.at(index.row());
    // The id is taken before any signal, and both paths return right after emitting, so nothing
    // here reads the job again if a slot changes the list.
    const qint64 id = job.id();
    for (const auto& face : task_row_layout::buttonsOf(job, kind_, option.rect)) {
        if (face.rect.contains(mouse->position().toPoint())) {
            Q_EMIT buttonPressed(id, face.button);
            return true;
        }
    }
    Q_EMIT rowPressed(id);
    return true;
}
