#pragma once

#include "nas_sdk/photo_library/create_time_cache.h"
#include "nas_sdk/photo_library/photo_library.h"

#include <QFileSystemWatcher>
#include <QSet>
#include <QString>

#include <memory>

// The photo library over a folder of the computer (the user's pictures folder): every picture and
// video below it, hidden entries and links left out. A picture and a video of the same base name
// in one folder are one live photo. An asset's id is its file's path under the folder.
class FolderPhotoLibrary final : public PhotoLibrary {
    Q_OBJECT

public:
    explicit FolderPhotoLibrary(QString root);

    const QString& root() const { return root_; }

    QFuture<std::vector<PhotoAsset>> listAssets() const override;
    std::optional<PhotoAsset> asset(const QString& id) const override;
    // Watches the folder and its subfolders (the tree is walked off this thread); call it on the
    // thread that owns the library. Change notices are coalesced: while a walk for new folders
    // runs, further notices only ask for one more walk, and `changed` is emitted once per walk.
    void startChangeNotify() override;
    // The folders watched so far.
    qsizetype watchedFolders() const;
    // Whether a walk for new folders is running.
    bool isWalking() const { return walking_; }

    // The listing itself, on the calling thread; `times` keeps the creation times between scans.
    static std::vector<PhotoAsset> scan(const QString& root, CreateTimeCache& times);
    static std::vector<PhotoAsset> scan(const QString& root);

private:
    void onNotice();
    // Adds the folders that are not watched yet (new subfolders, after a change); the tree is
    // walked and compared with the watched set off this thread.
    void watchTree();

    QString root_;
    std::shared_ptr<CreateTimeCache> times_ = std::make_shared<CreateTimeCache>();
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QSet<QString> watched_;
    bool walking_ = false;
    bool noticed_ = false;   // a notice came since the running walk started
    bool reporting_ = false; // the running walk was started by a notice
};
