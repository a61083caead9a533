/*
 * Turns the media files below a root folder into assets, looks single ones up by id and reports
 * folder changes. For a listing, foldersOf walks the tree, addFolder groups each folder's files by
 * base name and scan sorts the result, all on a pool thread. A lookup first proves the id against
 * the file system step by step, then repeats the pairing of pictures and videos for that one
 * folder, so the two pairings have to agree. Both use the creation times in times_. Change notices
 * pass through onNotice to watchTree, which walks on a pool thread but changes its flags and the
 * watched set on the library's own thread.
 */
#include "nas_sdk/photo_library/folder_photo_library.h"

#include "nas_sdk/photo_library/media_kind.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QDir::Filters fileFilter = QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks;

PhotoAsset assetOf(const QDir& root, const QFileInfo& file, PhotoAsset::Kind kind, const QString& liveVideo,
    CreateTimeCache& times)
{
    PhotoAsset asset;
    asset.id = root.relativeFilePath(file.filePath());
    asset.title = file.fileName();
    const QString folder = root.relativeFilePath(file.path());
    // Under the root /p, the file /p/a/b.jpg gets the id a/b.jpg and the relative path a/, while a
    // file directly in /p gets an empty path.
    asset.relativePath = (folder.isEmpty() || folder == QLatin1String(".")) ? QString() : folder + QLatin1Char('/');
    asset.kind = kind;
    asset.file = file.filePath();
    if (!liveVideo.isEmpty()) {
        asset.subtype |= PhotoAsset::subtypeLivePhoto;
        asset.liveVideo = liveVideo;
    }
    asset.createTime = times.createTimeOf(file);
    asset.size = file.size();
    return asset;
}

bool isVisibleFile(const QFileInfo& file)
{
    return file.isFile() && !file.isSymLink() && !file.isHidden();
}

// The media files of one folder, by base name: the pictures and the videos.
struct BaseGroup {
    std::vector<QFileInfo> pictures;
    std::vector<QFileInfo> videos;
};

void addFolder(const QDir& root, const QDir& folder, std::vector<PhotoAsset>& assets, CreateTimeCache& times)
{
    std::map<QString, BaseGroup> groups;
    // Links are left out by the filter.
    for (const QFileInfo& file : folder.entryInfoList(fileFilter, QDir::Name)) {
        if (file.isHidden()) {
            continue;
        }
        const std::optional<PhotoAsset::Kind> kind = mediaKindOf(file.fileName());
        if (!kind) {
            continue;
        }
        // Only the last suffix is cut off, so x.1.jpg is grouped under x.1 and not with a video
        // whose base name is x.
        BaseGroup& group = groups[file.completeBaseName()];
        (*kind == PhotoAsset::Kind::image ? group.pictures : group.videos).push_back(file);
    }
    for (const auto& [base, group] : groups) {
        // The first picture takes the first video as its live part; the rest stand alone.
        std::size_t pairedVideos = 0;
        for (std::size_t i = 0; i < group.pictures.size(); ++i) {
            const bool paired = i == 0 && !group.videos.empty();
            assets.push_back(assetOf(root, group.pictures[i], PhotoAsset::Kind::image,
                paired ? group.videos.front().filePath() : QString(), times));
            pairedVideos = paired ? 1 : pairedVideos;
        }
        // Starts at 1 when the first video was taken: two pictures and two videos of one name give
        // three assets, the last being the second video alone.
        for (std::size_t i = pairedVideos; i < group.videos.size(); ++i) {
            assets.push_back(assetOf(root, group.videos[i], PhotoAsset::Kind::video, QString(), times));
        }
    }
}

// The folder and every visible subfolder below it, links not followed.
QStringList foldersOf(const QString& root)
{
    // The iterator reports only what lies below the root, so the root is put in by hand.
    QStringList folders {root};
    QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (below.hasNext()) {
        const QFileInfo folder(below.next());
        if (!folder.isHidden()) {
            folders.push_back(folder.filePath());
        }
    }
    return folders;
}

// The steps of an id that names a file under the root: relative, without empty, ".", ".." or
// hidden steps (the listing leaves hidden entries out); none otherwise.
std::optional<QStringList> stepsOf(const QString& id)
{
    // A null character would cut the name short in the system calls that later receive it.
    if (id.isEmpty() || QDir::isAbsolutePath(id) || id.contains(QLatin1Char('\\')) || id.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    const QStringList steps = id.split(QLatin1Char('/'));
    // The id a/b.jpg gives two steps; a//b.jpg, ../b.jpg and a/.b.jpg give none.
    if (std::any_of(steps.begin(), steps.end(), [](const QString& step) { return step.isEmpty() || step.startsWith(QLatin1Char('.')); })) {
        return std::nullopt;
    }
    return steps;
}

// A descriptor closed with its owner.
class OpenFolder {
public:
    explicit OpenFolder(int fd) : fd_(fd) {}
    // A copy would close the same descriptor a second time.
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Whether the steps lead from the root to a regular file through real folders only: each step
// is opened in the folder before it without following a link, so no link anywhere on the way
// can lead out of the root.
bool isFileWithoutLinks(const QString& root, const QStringList& steps)
{
    // The root itself may be a link, as it is opened without O_NOFOLLOW; the rule holds for the
    // steps below it.
    auto folder = std::make_unique<OpenFolder>(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The last step is the file and is left for the check at the end: for a/b/c.jpg the loop opens
    // a and b.
    for (qsizetype index = 0; index + 1 < steps.size(); ++index) {
        if (folder->get() < 0) {
            return false;
        }
        const QByteArray step = QFile::encodeName(steps[index]);
        // The new folder is opened before the assignment destroys the old one, whose descriptor
        // openat still needs.
        folder = std::make_unique<OpenFolder>(
            ::openat(folder->get(), step.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    struct stat status {};
    // The descriptor is tested again because the loop does not look at the result of its last
    // open.
    return folder->get() >= 0
        && ::fstatat(folder->get(), QFile::encodeName(steps.back()).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status.st_mode);
}

} // namespace

FolderPhotoLibrary::FolderPhotoLibrary(QString root)
    : root_(QDir::cleanPath(std::move(root)))
{
}

std::vector<PhotoAsset> FolderPhotoLibrary::scan(const QString& root)
{
    // This cache lasts for one call, so each such scan reads the metadata afresh.
    CreateTimeCache times;
    return scan(root, times);
}

std::vector<PhotoAsset> FolderPhotoLibrary::scan(const QString& root, CreateTimeCache& times)
{
    std::vector<PhotoAsset> assets;
    // A root that is missing or is not a folder gives an empty listing, not an error.
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        return assets;
    }
    const QDir base(root);
    for (const QString& folder : foldersOf(root)) {
        addFolder(base, QDir(folder), assets, times);
    }
    // The walk promises no order of folders, so sorting by id keeps the listing of an unchanged
    // tree the same.
    std::sort(assets.begin(), assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) { return a.id < b.id; });
    return assets;
}

QFuture<std::vector<PhotoAsset>> FolderPhotoLibrary::listAssets() const
{
    // The task holds its own copy of the root and a share of the cache, so it does not depend on
    // the library outliving it.
    return QtConcurrent::run([root = root_, times = times_] { return scan(root, *times); });
}

std::optional<PhotoAsset> FolderPhotoLibrary::asset(const QString& id) const
{
    const std::optional<QStringList> steps = stepsOf(id);
    if (!steps || !isFileWithoutLinks(root_, *steps)) {
        return std::nullopt;
    }
    const QDir base(root_);
    const QFileInfo file(base.filePath(id));
    const std::optional<PhotoAsset::Kind> kind = mediaKindOf(file.fileName());
    if (!kind || !isVisibleFile(file)) {
        return std::nullopt;
    }
    QString liveVideo;
    if (*kind == PhotoAsset::Kind::image) {
        // As in the listing: the first picture of a base name takes its first video.
        QString firstPicture;
        // The filter and name order must stay those of addFolder, or a lookup could pair other
        // files than the listing does.
        for (const QFileInfo& sibling : file.dir().entryInfoList(fileFilter, QDir::Name)) {
            if (sibling.completeBaseName() != file.completeBaseName() || !isVisibleFile(sibling)) {
                continue;
            }
            const std::optional<PhotoAsset::Kind> siblingKind = mediaKindOf(sibling.fileName());
            if (siblingKind == PhotoAsset::Kind::image && firstPicture.isEmpty()) {
                firstPicture = sibling.fileName();
            } else if (siblingKind == PhotoAsset::Kind::video && liveVideo.isEmpty()) {
                liveVideo = sibling.filePath();
            }
        }
        // A later picture of the same base name stands alone, as it does in the listing.
        if (firstPicture != file.fileName()) {
            liveVideo.clear();
        }
    }
    return assetOf(base, file, *kind, liveVideo, *times_);
}

void FolderPhotoLibrary::startChangeNotify()
{
    if (watcher_) {
        return;
    }
    watcher_ = std::make_unique<QFileSystemWatcher>();
    connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, &FolderPhotoLibrary::onNotice);
    // No notice led to this first walk, so it fills the watched set without emitting changed.
    watchTree();
}

qsizetype FolderPhotoLibrary::watchedFolders() const
{
    return watched_.size();
}

void FolderPhotoLibrary::onNotice()
{
    noticed_ = true;
    if (!walking_) {
        watchTree();
    }
}

void FolderPhotoLibrary::watchTree()
{
    walking_ = true;
    // The flag is cleared before the tree is read, so a notice from here on asks for another walk;
    // cleared afterwards, a folder made behind the walk could be missed.
    reporting_ = std::exchange(noticed_, false);
    // Owned by the library until it has reported.
    auto* walking = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture, so that even a walk which ends at once reaches this handler.
    connect(walking, &QFutureWatcherBase::finished, this, [this, walking] {
        // The watcher is still emitting the signal that led here, so it must not be deleted
        // directly.
        walking->deleteLater();
        const QStringList added = walking->result();
        if (!added.isEmpty()) {
            // Folders that could not be added stay out of watched_, so the next walk offers them
            // again.
            const QStringList failed = watcher_->addPaths(added);
            for (const QString& folder : added) {
                if (!failed.contains(folder)) {
                    watched_.insert(folder);
                }
            }
        }
        // Cleared before the signal, so that a slot it calls directly finds isWalking() false.
        walking_ = false;
        if (reporting_) {
            emit changed();
        }
        // However many notices came during the walk, they lead to one more: five of them still
        // mean a single further walk and one further changed.
        if (noticed_) {
            watchTree();
        }
    });
    // The set is shared, not copied, with the walk.
    walking->setFuture(QtConcurrent::run([root = root_, known = watched_] {
        QStringList added;
        if (QFileInfo(root).isDir()) {
            for (const QString& folder : foldersOf(root)) {
                if (!known.contains(folder)) {
                    added.push_back(folder);
                }
            }
        }
        return added;
    }));
}
