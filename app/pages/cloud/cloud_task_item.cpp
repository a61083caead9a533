/*
 * Draws a task's row and finds the action under the mouse, both from the same geometry: cellsOf()
 * splits the row into columns and actionRects() places the icons in the last one. Which icons a
 * row has follows from its status code and from the controller's shown tab, through actionsOf().
 * Painting, clicks and tooltips each compute this afresh, so they must keep using the same helpers
 * for an icon to react where it is drawn. Row data is read from the model given at construction,
 * not through the index's roles.
 */
#include "app/pages/cloud/cloud_task_item.h"

#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_texts.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Codes 10 and 13 both make a task startable; 13 also swaps in the retry icon and tooltip.
constexpr int startableCode = 10;
constexpr int retryCode = 13;
constexpr int finishedCode = 2;
constexpr int iconSize = 40;
constexpr int actionSize = 22;
// Neighbouring icons start 22 + 14 = 36 pixels apart, so a pair takes 58 of the operation column's
// 150.
constexpr int actionGap = 14;
constexpr int padding = 16;

struct Cells {
    QRect name;
    QRect size;
    QRect status;
    QRect operation;
};

// The three right-hand columns have fixed widths and are measured from the right edge; the name
// gets what is left. In a row 1000 pixels wide starting at 0, operation begins at 850, status at
// 650 and size at 450, and the name spans 450 - 32 = 418 pixels from 16.
Cells cellsOf(const QRect& row)
{
    // QRect::right() is left + width - 1, hence the + 1.
    const int operationLeft = row.right() - CloudTaskItem::operationWidth + 1;
    const int statusLeft = operationLeft - CloudTaskItem::statusWidth;
    const int sizeLeft = statusLeft - CloudTaskItem::sizeWidth;
    // In a row too narrow for the fixed columns the name's width would turn negative, so it is
    // held at zero.
    return Cells {QRect(row.left() + padding, row.top(), std::max(0, sizeLeft - row.left() - padding * 2), row.height()),
        QRect(sizeLeft, row.top(), CloudTaskItem::sizeWidth, row.height()),
        QRect(statusLeft, row.top(), CloudTaskItem::statusWidth - padding, row.height()),
        QRect(operationLeft, row.top(), CloudTaskItem::operationWidth, row.height())};
}

void drawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour, int size,
    int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font has to be set before the text is shortened below, because fontMetrics() measures
    // with the painter's current font.
    painter->setFont(NasTextStyles::font(size));
    painter->setPen(colour);
    // Cutting out the middle keeps both the start of a long file name and its extension readable.
    painter->drawText(rect, flags, painter->fontMetrics().elidedText(text, Qt::ElideMiddle, rect.width()));
}

// The retry code changes only the picture: the action stays `start`, and that is what a press
// reports.
QString iconOf(CloudTaskItem::Action action, int statusCode)
{
    switch (action) {
    case CloudTaskItem::pause: return QStringLiteral("cloud/icon_cloud_stop");
    case CloudTaskItem::start:
        return statusCode == retryCode ? QStringLiteral("download/icon_download_refresh") : QStringLiteral("cloud/icon_cloud_start");
    case CloudTaskItem::remove: return QStringLiteral("cloud/icon_cloud_remove");
    case CloudTaskItem::openFolder: return QStringLiteral("cloud/icon_cloud_find");
    }
    return {};
}

// Tests the same code as iconOf(), so the tooltip matches the picture; a change to one has to be
// made in the other.
QString tooltipKeyOf(CloudTaskItem::Action action, int statusCode)
{
    switch (action) {
    case CloudTaskItem::pause: return QStringLiteral("onlineDownload.paused");
    case CloudTaskItem::start: return statusCode == retryCode ? QStringLiteral("login.retry") : QStringLiteral("onlineDownload.start");
    case CloudTaskItem::remove: return QStringLiteral("common.delete");
    case CloudTaskItem::openFolder: return QStringLiteral("onlineDownload.skipDownloadDir");
    }
    return {};
}

// Sizes and speeds below zero are shown as zero.
qint64 atLeastZero(qint64 value)
{
    return std::max<qint64>(value, 0);
}

} // namespace

// Controller and model are kept as references, so both must outlive the delegate.
CloudTaskItem::CloudTaskItem(const CloudSdk& controller, const CloudTaskModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , controller_(controller)
    , model_(model)
{
}

// The order of the appends is the order on the row. The tab decides between pause and remove, the
// code between start and openFolder, so a row has exactly two actions. In the active tab code 10
// gives pause, start and code 2 gives pause, openFolder; elsewhere code 13 gives start, remove and
// code 2 gives remove, openFolder.
QList<CloudTaskItem::Action> CloudTaskItem::actionsOf(int statusCode, bool activeTab)
{
    QList<Action> actions;
    if (activeTab) {
        actions.append(pause);
    }
    const bool startable = statusCode == startableCode || statusCode == retryCode;
    if (startable) {
        actions.append(start);
    }
    if (!activeTab) {
        actions.append(remove);
    }
    if (!startable) {
        actions.append(openFolder);
    }
    return actions;
}

// Icons run from the left edge of the operation column, centred vertically: in a row 64 high they
// begin (64 - 22) / 2 = 21 pixels down, at offsets 0 and 36. A count of zero gives an empty list.
QList<QRect> CloudTaskItem::actionRects(const QRect& row, qsizetype count)
{
    const QRect cell = cellsOf(row).operation;
    QList<QRect> rects;
    for (qsizetype index = 0; index < count; ++index) {
        rects.append(QRect(cell.left() + static_cast<int>(index) * (actionSize + actionGap), cell.top() + (cell.height() - actionSize) / 2,
            actionSize, actionSize));
    }
    return rects;
}

QList<CloudTaskItem::Action> CloudTaskItem::actionsAt(int row) const
{
    // A row the model does not have offers no actions, so the loops in the callers simply do
    // nothing.
    if (row < 0 || row >= model_.rowCount()) {
        return {};
    }
    // The tab is recognised by the controller's status text, so a text other than "Active" is
    // treated as a tab of tasks that are not running.
    return actionsOf(static_cast<int>(model_.at(row).task.status()), controller_.status() == QLatin1String("Active"));
}

QSize CloudTaskItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    return {option.rect.width(), rowHeight};
}

void CloudTaskItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row beyond the model's end is left unpainted instead of being read.
    if (!index.isValid() || index.row() >= model_.rowCount()) {
        return;
    }
    const SdkPanTaskList& task = model_.at(index.row()).task;
    const NasPalette& colours = NasPalette::current();
    // Pixmaps are requested for the device's pixel ratio, so they stay sharp on scaled screens.
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect rect = option.rect;
    const Cells cells = cellsOf(rect);
    const int code = static_cast<int>(task.status());
    const bool finished = controller_.status() == QLatin1String("Finished");

    // The view reuses the painter for other rows; the restore() at the end takes back the font,
    // pen, brush and hint set here.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The background goes first because it would cover anything drawn before it. Hover and
    // selection share one tint.
    painter->fillRect(rect, (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) ? colours.accentTint : colours.surface);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colours.hairline);

    // File: type icon, name, progress.
    const QString path = task.dstPath();
    // Without a slash lastIndexOf() gives -1 and mid(0) keeps the whole path; "a/b.zip" gives
    // "b.zip".
    const QString name = VisibleName::of(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    const QRect icon(cells.name.left(), rect.top() + (rect.height() - iconSize) / 2, iconSize, iconSize);
    painter->drawPixmap(icon, AssetLoader::pixmap(FileTypeUtils::getFileType(name), icon.size(), dpr));
    // The text starts 12 pixels after the icon and leaves 10 free above and below: a row 64 high
    // has 44 left, 22 for each of the two lines.
    const QRect texts = cells.name.adjusted(iconSize + 12, 10, 0, -10);
    drawText(painter, QRect(texts.left(), texts.top(), texts.width(), texts.height() / 2), name, colours.heading, 14);
    const QString progress = appTexts(option.widget).cloud().downloadedProgress({CloudTaskModel::progressOf(task)});
    drawText(painter, QRect(texts.left(), texts.center().y(), texts.width(), texts.height() / 2), progress, colours.mutedText, 12);

    // Sizes.
    drawText(painter, cells.size, filesize(atLeastZero(task.curSize())) + QStringLiteral("/") + filesize(atLeastZero(task.size())),
        colours.text, 13);

    // Status.
    if (finished) {
        const QRect mark(cells.status.left(), rect.top() + (rect.height() - 18) / 2, 18, 18);
        painter->drawPixmap(mark, AssetLoader::pixmap(QStringLiteral("task/icon_task_downloaded"), mark.size(), dpr, colours.success));
        // 26 is the mark's 18 pixels plus a gap of 8.
        const QRect words = cells.status.adjusted(26, 10, 0, -10);
        drawText(painter, QRect(words.left(), words.top(), words.width(), words.height() / 2), VisibleName::of(task.updateTime()),
            colours.mutedText, 12);
        drawText(painter, QRect(words.left(), words.center().y(), words.width(), words.height() / 2),
            cloudText(option.widget, QStringLiteral("mine.downloaded")), colours.text, 12);
    } else {
        // In a row 64 high the bar covers 24 to 30 and the speed starts at 34. Its width is the
        // status cell's 200 - 16, less 8, so 176.
        const QRectF bar(cells.status.left(), rect.top() + rect.height() / 2.0 - 8, cells.status.width() - 8, 6);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.track);
        painter->drawRoundedRect(bar, 3, 3);
        // progressOf() is used as a percentage: 50 fills 88 of the 176 pixels.
        const qreal filled = bar.width() * CloudTaskModel::progressOf(task) / 100.0;
        // Without progress only the track shows.
        if (filled > 0) {
            painter->setBrush(colours.accent);
            painter->drawRoundedRect(QRectF(bar.left(), bar.top(), filled, bar.height()), 3, 3);
        }
        drawText(painter, QRect(cells.status.left(), static_cast<int>(bar.bottom()) + 4, cells.status.width(), 18),
            filesize(atLeastZero(task.getInt("speed"))) + QStringLiteral("/s"), colours.mutedText, 12);
    }

    // Operation.
    const QList<Action> actions = actionsAt(index.row());
    const QList<QRect> places = actionRects(rect, actions.size());
    for (qsizetype at = 0; at < actions.size(); ++at) {
        // Start is smaller than the others and tinted.
        const bool startable = actions.at(at) == CloudTaskItem::start && code == startableCode;
        // Only the drawing shrinks, from 22 to 18 pixels; clicks and tooltips still answer in the
        // full square.
        const QRect place = startable ? places.at(at).adjusted(2, 2, -2, -2) : places.at(at);
        painter->drawPixmap(place, AssetLoader::pixmap(iconOf(actions.at(at), code), place.size(), dpr,
                                       startable ? std::optional<QColor>(colours.accent) : std::nullopt));
    }
    painter->restore();
}

bool CloudTaskItem::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // An action fires on release, and the icon under the pointer at that moment counts, wherever
    // the button went down.
    if (event->type() == QEvent::MouseButtonRelease && index.isValid()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QList<Action> actions = actionsAt(index.row());
        const QList<QRect> places = actionRects(option.rect, actions.size());
        for (qsizetype at = 0; at < actions.size(); ++at) {
            if (mouse->button() == Qt::LeftButton && places.at(at).contains(mouse->position().toPoint())) {
                // Listeners get the row number, which has to be resolved against the model before
                // the rows change. Returning true marks the event as handled, so the base class
                // does not see it.
                Q_EMIT actionPressed(index.row(), actions.at(at));
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CloudTaskItem::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    // Help events other than tooltips, and rows the model does not have, go to the base class
    // before the model is read.
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.row() >= model_.rowCount()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QList<Action> actions = actionsAt(index.row());
    const QList<QRect> places = actionRects(option.rect, actions.size());
    const int code = static_cast<int>(model_.at(index.row()).task.status());
    for (qsizetype at = 0; at < actions.size(); ++at) {
        if (places.at(at).contains(event->pos())) {
            // The rectangle ties the tip to its icon: Qt hides the tip once the mouse leaves that
            // area.
            QToolTip::showText(event->globalPos(), cloudText(view, tooltipKeyOf(actions.at(at), code)), view, places.at(at));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
