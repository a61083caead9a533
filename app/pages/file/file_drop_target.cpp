/*
 * Sorts what a desktop drop carries into local paths and a count of unsupported items, and
 * supplies the widget that receives the drop. The widget accepts every drag without looking at it
 * and passes the raw data on by signal, so the receiver has to apply the path and route rules
 * itself.
 */
#include "app/pages/file/file_drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace FileDropRules {

bool refusesUploads(const QString& currentPath, const QString& currentRoute)
{
    return currentPath.startsWith(QLatin1String("/m3u8")) || currentPath.startsWith(QStringLiteral("/微信备份机器人"))
        || currentRoute.contains(QLatin1String("wxRobot"));
}

Dropped localItems(const QMimeData& data)
{
    Dropped dropped;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) {
            ++dropped.unsupported;
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || (!info.isFile() && !info.isDir())) {
            ++dropped.unsupported;
            continue;
        }
        dropped.paths.append(info.absoluteFilePath());
    }
    // Dragged text or markup without a URL counts as one unsupported item, so it can be told from
    // an empty drop.
    if (data.urls().isEmpty() && (data.hasText() || data.hasHtml())) {
        ++dropped.unsupported;
    }
    return dropped;
}

} // namespace FileDropRules

FileDropTarget::FileDropTarget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileDropTarget"));
    setAcceptDrops(true);
}

void FileDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void FileDropTarget::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void FileDropTarget::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    // The data belongs to the drag and is valid during this call; a slot that works later must
    // first copy what it needs.
    Q_EMIT dropped(event->mimeData());
}
