/*
 * Opens an object store from the event loop and shares one outcome among all callers. The first
 * request creates the completer and posts the opening, which tries the folder, clears it and tries
 * again if needed, then completes the future with a store or an error. A failure stays for the
 * life of the instance, since nothing resets the completer.
 */
#include "nas_sdk/storage/database_impl.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/object_box_model.h"
#include "nas_sdk/util/worker_context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Deletes whatever stands at `path`: a folder with everything in it, or a file or link (a
// link is removed, never followed).
bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder passes the first test; the second keeps the
    // folder it points to from being emptied.
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

bool entryExists(const QString& path)
{
    // exists() is false for a link whose target is gone, though the link still occupies the path.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

std::shared_ptr<DatabaseImpl> DatabaseImpl::instance()
{
    return WorkerContext::current().instances().findOrCreate<DatabaseImpl>();
}

QString DatabaseImpl::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/objectbox");
}

DatabaseImpl::DatabaseImpl(QString folder)
    : folder_(std::move(folder))
{
}

DatabaseImpl::~DatabaseImpl()
{
    // Callers still awaiting the future get an error instead of waiting for an opening that can no
    // longer run.
    if (initialized_ && !initialized_->isCompleted()) {
        initialized_->complete(ObjectStoreOutcome(
            DatabaseException(DatabaseException::initializationFailed, QStringLiteral("the worker ended before the store opened"))));
    }
}

QFuture<ObjectStoreOutcome> DatabaseImpl::ensureInitialized()
{
    if (!initialized_) {
        // Set before the opening is posted, so a second call arriving before it runs posts
        // nothing.
        initialized_.emplace();
        QTimer::singleShot(0, &eventLoopContext_, [this] { open(); });
    }
    return initialized_->future();
}

void DatabaseImpl::open()
{
    initialized_->complete(openOrRecreate());
}

ObjectStoreOutcome DatabaseImpl::openOrRecreate() const
{
    if (folder_.isEmpty()) {
        return DatabaseException(DatabaseException::initializationFailed, QStringLiteral("no documents folder"));
    }
    const auto& model = getObjectBoxModel();
    auto first = ObjectStore::openOrAttach(folder_, model, applicationGroupId);
    if (first) {
        return std::move(first).value();
    }
    // With nothing at the path there is nothing to clear away, so no second try is made.
    if (!entryExists(folder_)) {
        return DatabaseException(DatabaseException::initializationFailed, first.error().message);
    }
    Log::e(QStringLiteral("object store cannot be opened, creating it anew: ") + first.error().message);
    if (!removeEntry(folder_)) {
        // Not fatal: the second opening decides whether what is left matters.
        Log::e(QStringLiteral("object store folder not deleted completely: ") + folder_);
    }
    auto second = ObjectStore::openOrAttach(folder_, model, applicationGroupId);
    if (!second) {
        return DatabaseException(DatabaseException::initializationFailed, second.error().message);
    }
    return std::move(second).value();
}
