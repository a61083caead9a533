/*
 * Shows the device's file operations as a list and lets the user stop one. The controller's task
 * list drives follow(), which turns it into model rows, and the delegate paints each row from the
 * model. Painting, tooltip and stop icon take their rectangles from one geometry helper, so what
 * is drawn and what reacts to the mouse stay in step. A click on the stop icon travels as a signal
 * from the delegate to the page, which asks the user before it cancels through the controller.
 */
#include "nas_task/pages/task_file_opt.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/controller/file_opt_row_texts.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct FileOptCells {
    QRect icon;
    QRect name;
    QRect progress;
    QRect rate;
    QRect operation;
    QRect count;
    QRect stop;
};

// Cuts a row from left to right. The name is the one flexible cell and takes what the fixed cells
// leave over.
FileOptCells cellsOf(const SdkFormattingInfo& task, const QRect& row)
{
    constexpr int margin = 10;
    const int progressWidth = file_opt_rows::isUnzip(task) ? 100 : 200;
    // The room kept for the cells after the name: 646 with a bar of 200, 546 with an unzip's 100.
    // The name gains the 100 saved, so while it has room the rate and the cells after it stand at
    // the same x in both kinds of row.
    const int fixed = progressWidth + 20 + 100 + 100 + 150 + 50 + 26;
    FileOptCells cells;
    cells.icon = QRect(row.left() + margin, row.top() + (row.height() - 40) / 2, 40, 40);
    const int nameLeft = cells.icon.right() + 11;
    // QRect::right() is left + width - 1. For a row at x 0, 1000 wide, with a bar: 999 - 646 - 60
    // - 10 = 283. On a narrow row the name stops at 0 and the later cells run past the right edge.
    const int nameWidth = std::max(0, row.right() - fixed - nameLeft - margin);
    cells.name = QRect(nameLeft, row.top(), nameWidth, row.height());
    cells.progress = QRect(cells.name.right() + 1 + margin, row.top(), progressWidth, row.height());
    cells.rate = QRect(cells.progress.right() + 21, row.top(), 100, row.height());
    cells.operation = QRect(cells.rate.right() + 1, row.top(), 100, row.height());
    cells.count = QRect(cells.operation.right() + 1, row.top(), 150, row.height());
    cells.stop = QRect(cells.count.right() + 1, row.top(), 50, row.height());
    return cells;
}

// The font is set before the text is shortened, because the painter's metrics belong to its
// current font.
void drawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour, int flags)
{
    painter->setFont(NasTextStyles::font(14));
    painter->setPen(colour);
    painter->drawText(rect, flags, painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

FileOptListModel::FileOptListModel(QObject* parent)
    : IdRowModel<FileOptRow, QString>([](const FileOptRow& row) { return row.info.taskId(); }, parent)
{
}

QVariant FileOptListModel::roleData(const FileOptRow& row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return file_opt_rows::name(row.info);
    }
    if (role == Qt::ToolTipRole) {
        return file_opt_rows::tooltip(row.info);
    }
    return {};
}

FileOptRowDelegate::FileOptRowDelegate(const FileOptListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

// The height is the same for each row, which setUniformItemSizes(true) in the page relies on.
QSize FileOptRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    return {option.rect.width(), rowHeight};
}

// Both paint() and editorEvent() call this, so the clickable area is the drawn icon. The 26 pixel
// square is centred in its 50 by 64 cell, 12 from the left and 19 from the top. Without a stop the
// rectangle is empty and contains no point.
QRect FileOptRowDelegate::stopRect(const SdkFormattingInfo& task, const QRect& row)
{
    if (!file_opt_rows::showsStop(task)) {
        return {};
    }
    const QRect cell = cellsOf(task, row).stop;
    return {cell.left() + (cell.width() - 26) / 2, cell.top() + (cell.height() - 26) / 2, 26, 26};
}

void FileOptRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is checked against the model the delegate holds, since that is the one read by row
    // number below.
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return;
    }
    const SdkFormattingInfo& task = model_.at(index.row()).info;
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const FileOptCells cells = cellsOf(task, option.rect);
    const bool failed = file_opt_rows::failed(task);
    const NasPalette& colours = NasPalette::current();
    const QColor& blue = colours.accent;
    const QColor& dark = colours.strongText;
    const QColor& red = colours.danger;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colours.divider);
    painter->drawPixmap(cells.icon, AssetLoader::pixmap(file_opt_rows::icon(task), cells.icon.size(), dpr));
    drawText(painter, cells.name, file_opt_rows::name(task), failed ? red : dark, Qt::AlignLeft | Qt::AlignVCenter);
    if (file_opt_rows::isUnzip(task)) {
        if (!file_opt_rows::finished(task)) {
            const QRect spin(cells.progress.left(), cells.progress.center().y() - 10, 20, 20);
            painter->setPen(QPen(blue, 1.5));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // This one starts at the top and sweeps 270 degrees, leaving the upper right quarter
            // open. The inset of 1 keeps the 1.5 wide stroke inside the square.
            painter->drawArc(spin.adjusted(1, 1, -1, -1), 90 * 16, 270 * 16);
        }
    } else {
        const QRect bar(cells.progress.left(), cells.progress.center().y() - 2, cells.progress.width(), 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.track);
        painter->drawRoundedRect(bar, 2, 2);
        // The filled part in whole pixels: 37 percent of a 200 wide bar is 74. At 0 nothing is
        // drawn over the track.
        const int done = bar.width() * file_opt_rows::progress(task) / 100;
        if (done > 0) {
            painter->setBrush(blue);
            painter->drawRoundedRect(QRect(bar.left(), bar.top(), done, bar.height()), 2, 2);
        }
    }
    if (file_opt_rows::showsRate(task)) {
        drawText(painter, cells.rate, file_opt_rows::rateText(task), blue, Qt::AlignLeft | Qt::AlignVCenter);
    }
    drawText(painter, cells.operation, file_opt_rows::operationName(task), failed ? red : dark,
        Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, cells.count, file_opt_rows::countText(task), dark, Qt::AlignLeft | Qt::AlignVCenter);
    const QRect stop = stopRect(task, option.rect);
    if (!stop.isEmpty()) {
        painter->drawPixmap(stop, AssetLoader::pixmap(QStringLiteral("task/down_blue_delete"), stop.size(), dpr));
    }
    painter->restore();
}

bool FileOptRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* /*model*/, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // The type check comes first because the cast to QMouseEvent below is valid for mouse events
    // alone.
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= model_.rowCount()) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const SdkFormattingInfo& task = model_.at(index.row()).info;
    if (mouse->button() == Qt::LeftButton && stopRect(task, option.rect).contains(mouse->position().toPoint())) {
        Q_EMIT stopPressed(task.taskId());
        return true;
    }
    return false;
}

// Over the name cell the full tooltip is shown here, as the name may be cut short; everything else
// goes to the base class.
bool FileOptRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && index.row() < model_.rowCount()) {
        const SdkFormattingInfo& task = model_.at(index.row()).info;
        if (cellsOf(task, option.rect).name.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), file_opt_rows::tooltip(task), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

TaskFileOpt::TaskFileOpt(TaskFileOptSdk* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , model_(new FileOptListModel(this))
    , view_(new QListView(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* delegate = new FileOptRowDelegate(*model_, this);
    view_->setModel(model_);
    view_->setItemDelegate(delegate);
    view_->setUniformItemSizes(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setMouseTracking(true);
    column->addWidget(view_);

    // The id is captured by value, because the rows may be replaced while the question is open.
    // The guard names the page and the controller, the two objects the continuation uses.
    connect(delegate, &FileOptRowDelegate::stopPressed, this, [this](const QString& taskId) {
        if (controller_ == nullptr) {
            return;
        }
        const auto& t = nas_file_manager::t();
        auto asking = DialogUtil::showCommonNormalDialog(t.common().note(), t.task().confirmRemoveTask());
        auto stopping = whenAlive(PageGuard {this, controller_}, std::move(asking), [this, taskId](std::optional<bool> answer) {
            // An answer of false and no answer at all both leave the operation running.
            if (answer == std::optional<bool>(true)) {
                auto cancelling = controller_->cancelTask(taskId);
                Q_UNUSED(cancelling)
            }
        });
        Q_UNUSED(stopping)
    });
    // This binding is the one caller of follow(), so without a controller the list stays empty.
    if (controller_ != nullptr) {
        controller_->taskList.bind(this, [this] { follow(); });
    }
}

// Rebuilds all rows in the controller's order and hands them over in one call. Ids a, b, a give
// the rows a, b.
void TaskFileOpt::follow()
{
    if (controller_ == nullptr) {
        return;
    }
    std::vector<FileOptRow> rows;
    QSet<QString> seen;
    for (const SdkFormattingInfo& task : controller_->taskList) {
        // A repeated id would break the id-to-row map: the first one stands.
        if (!seen.contains(task.taskId())) {
            seen.insert(task.taskId());
            rows.push_back({task});
        }
    }
    model_->setRows(std::move(rows));
}
