#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;

// What a drop onto the file page may bring.
namespace FileDropRules {

// True when the folder or the route takes no uploads: the partner area "/m3u8", the chat
// assistant's "/微信备份机器人", or a route of the chat assistant.
bool refusesUploads(const QString& currentPath, const QString& currentRoute);

// The local files and folders of a drop, in order; links and anything that is neither a file nor
// a folder (devices, sockets, pipes) are left out and counted in `unsupported`.
struct Dropped {
    QStringList paths;
    int unsupported = 0;
};
Dropped localItems(const QMimeData& data);

} // namespace FileDropRules

// The part of the file page that takes drops from the desktop (always enabled). It reports the
// dropped data; the page decides.
class FileDropTarget final : public QWidget {
    Q_OBJECT

public:
    explicit FileDropTarget(QWidget* parent = nullptr);

Q_SIGNALS:
    void dropped(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
