#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_entry_actions.h"
#include "app/pages/file/file_explorer.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_page_tools.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/video_player/player_entry.h"
#include "nas_router/route_entry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DiskRepository;
class FileBreadcrumb;
class FileDialogs;
class FileDropTarget;
class FileHeader;
class FileImageEvictions;
class FileNavigatorObserver;
class FileSdk;
class HomeSdk;
class ImageLoader;
class LocalFileChooser;
class QMimeData;
class Router;
class TransferQueue;

// The file page of the home window (side entry 2): the toolbar, the path bar, and a navigator of
// its own in which every route is one device folder (its name the folder's path, "/" the root)
// shown by a FileExplorer. It starts at the route parameter "path" ("/" without it) with the
// folders above it below it, follows the folder on top, takes files and folders dropped from the
// desktop into that folder, and lives on with its navigation while other entries are shown.
//
// Building it registers the page's FileSdk (and the disk list it reads) in the context's
// registry; its folder views, toolbar and path bar use that one.
class FilePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPageWidth = 920;

    struct Services {
        std::shared_ptr<FileDialogs> dialogs;       // null: the file dialogs on the context's overlay
        std::shared_ptr<LocalFileChooser> chooser;  // null: the system's
        std::shared_ptr<TransferQueue> queue;       // null: the database's
        std::shared_ptr<ImageLoader> images;        // null: the worker's
        FileState::Services listing;                // how the views list (tests: clock, toast)
        FileExplorerController::Count count;        // empty: the device's
        Clock* clock = nullptr;                     // the file operations' clock; null: the worker's
        // The preview of pictures and videos; empty: the full-window preview.
        std::function<void(QList<SdkFileItem> list, int index, bool isFromFolder)> openPreview;
        // The preview's play button; empty: a stand-in that names the entry.
        std::function<void(PlayerEntry entry, qint64 startSeconds)> openPlayer;
        FileEntryActions::OpenDocument openDocument;
        std::function<bool(QString localFolder)> showLocalFolder;
        std::function<bool()> isShown;              // empty: the home window shows entry 2
    };

    explicit FilePage(const RouteContext& context, QWidget* parent = nullptr);
    FilePage(const RouteContext& context, QWidget* parent, Services services);
    ~FilePage() override;

    // The number of the page's navigator among those made in this run.
    int navigatorId() const { return navigatorId_; }
    Router* navigator() const { return navigator_; }
    const QString& currentPath() const { return currentPath_; }
    FileSdk& sdk() const { return *sdk_; }
    FileEntryActions& actions() const { return *actions_; }
    FileHeader* header() const { return header_; }
    FileBreadcrumb* breadcrumb() const { return breadcrumb_; }
    FileDropTarget* dropTarget() const { return dropTarget_; }
    // The folder view on top, null before the first.
    FileExplorer* currentExplorer() const;

    // Opens a folder on the page's navigator.
    void openFolder(const QString& path, bool isUsb = false, bool hasZirUzuM3u8File = false);
    // Closes folders down to the one of `path`.
    void popUntil(const QString& path);
    // Opens the full-window preview of `list` at `index`.
    void openPreview(QList<SdkFileItem> list, int index, bool isFromFolder);
    // What a drop does (the drop target's signal, and tests).
    void handleDrop(const QMimeData& mime);

Q_SIGNALS:
    // The folder on top changed.
    void currentPathChanged(const QString& path);

private:
    QWidget* buildFolder(const RouteContext& route);
    void ensureRoute(const QString& path);
    void setCurrentPath(const QString& path);
    void onUsbRemoved();
    void newFolder(const QString& parent);
    bool isShown() const;

    RouteContext context_;
    Services services_;
    int navigatorId_;
    std::shared_ptr<FileSdk> sdk_;
    std::shared_ptr<HomeSdk> homeSdk_;
    std::shared_ptr<DiskRepository> disks_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::shared_ptr<FileOperations> operations_;
    std::shared_ptr<FileEdits> edits_;
    std::shared_ptr<FileTransfers> transfers_;
    FileEntryActions* actions_;
    std::unique_ptr<FileImageEvictions> evictions_;
    FilePageTools tools_;
    FileHeader* header_ = nullptr;
    FileBreadcrumb* breadcrumb_ = nullptr;
    FileDropTarget* dropTarget_ = nullptr;
    Router* navigator_ = nullptr;
    FileNavigatorObserver* observer_ = nullptr;
    QString currentPath_;
};
