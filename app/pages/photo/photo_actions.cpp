/*
 * Turns the photos chosen in the timeline into service calls and reports the end through finished.
 * Downloading reads the selection itself, while a menu action works on the list handed to it, so
 * later changes of the selection don't touch it. Delete and copy wait for their service, start a
 * reload of the index and then leave select mode. The coroutines can outlive this object, so each
 * takes a ticket before its first suspension and tests it before using members again.
 */
#include "app/pages/photo/photo_actions.h"

#include "app/pages/photo/remote_repository.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoro/QCoroCore>

PhotoActions::PhotoActions(std::shared_ptr<RemoteRepository> photos, Services services, QObject* parent)
    : QObject(parent)
    , photos_(std::move(photos))
    , services_(std::move(services))
{
}

QList<DownloadItem> PhotoActions::downloadItemsOf(const QList<SdkPhotoRemote>& photos)
{
    QList<DownloadItem> items;
    items.reserve(photos.size());
    for (const SdkPhotoRemote& photo : photos) {
        DownloadItem item;
        // A live photo is requested under its own path with the suffix added, so "/a/b" becomes
        // "/a/b.livp.mov".
        item.path = photo.absolutePath() + (photo.livp() ? QStringLiteral(".livp.mov") : QString());
        item.isFile = true;
        // A negative stored size counts as 0.
        item.size = std::max<qint64>(0, photo.getInt("file_size"));
        items.append(std::move(item));
    }
    return items;
}

std::vector<FileActionType> PhotoActions::menuActions(qsizetype count)
{
    std::vector<FileActionType> actions {FileActionType::blackDeletePhoto, FileActionType::copy};
    if (count == 1) {
        actions.push_back(FileActionType::blackDetailPhoto);
    }
    return actions;
}

QStringList PhotoActions::pathsOf(const QList<SdkPhotoRemote>& photos)
{
    QStringList paths;
    paths.reserve(photos.size());
    for (const SdkPhotoRemote& photo : photos) {
        paths.append(photo.absolutePath());
    }
    return paths;
}

QCoro::Task<> PhotoActions::downloadSelection()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QList<DownloadItem> items = downloadItemsOf(photos_->getSelect());
    // With nothing selected or no download service the wait is skipped, yet finished is still
    // emitted.
    if (!items.isEmpty() && services_.downloadBatch) {
        auto downloading = services_.downloadBatch(items);
        co_await std::move(downloading);
    }
    if (alive) {
        Q_EMIT finished(FileActionType::download);
    }
}

QCoro::Task<> PhotoActions::run(FileActionType action, QList<SdkPhotoRemote> captured)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The local copy keeps the repository alive while the coroutine is suspended, even if this
    // object is destroyed meanwhile.
    const std::shared_ptr<RemoteRepository> photos = photos_;
    if (action == FileActionType::blackDetailPhoto) {
        if (!captured.isEmpty() && services_.details) {
            services_.details(captured.constFirst());
        }
        Q_EMIT finished(action);
        co_return;
    }
    if (action == FileActionType::blackDeletePhoto) {
        const auto& texts = nas_file_manager::t().common();
        std::optional<bool> answer;
        if (services_.confirm) {
            auto asking = services_.confirm(texts.reminder(), texts.carefullyDelete());
            answer = co_await std::move(asking);
            if (!alive) {
                co_return;
            }
        }
        // No confirm service, no answer and a plain false all count as a refusal; select mode
        // stays on.
        if (answer != std::optional<bool>(true)) {
            Q_EMIT finished(action); // nothing changes
            co_return;
        }
        if (!captured.isEmpty() && services_.remove) {
            auto removing = services_.remove(pathsOf(captured));
            co_await std::move(removing);
            if (!alive) {
                co_return;
            }
            // The reload is started but not awaited, so finished can come before the new list
            // does.
            QCoro::connect(photos->reloadData(), photos.get(), [](bool) {});
        }
    } else if (action == FileActionType::copy) {
        if (!captured.isEmpty() && services_.copy) {
            auto copying = services_.copy(pathsOf(captured));
            co_await std::move(copying);
            if (!alive) {
                co_return;
            }
            QCoro::connect(photos->reloadData(), photos.get(), [](bool) {});
        }
    } else {
        co_return;
    }
    // Reached after a delete or copy, also when the captured list was empty; details and a refused
    // delete return earlier and keep the mode.
    if (photos->isCreateAlbum()) {
        photos->setCreateAlbum();
    }
    Q_EMIT finished(action);
}
