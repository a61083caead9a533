/*
 * Takes an upload from the user's choice to the transfer queue. An upload passes the disk check,
 * then the picker, then the question about name clashes, and ends at once when one of these
 * refuses or is closed; just the last step writes to the queue. The dialogs, chooser, queue and
 * disk check come in through the services. The object may be destroyed during a wait, so a
 * coroutine that needs its members afterwards first tests a guard ticket taken beforehand.
 */
#include "app/pages/file/file_sdk.h"

#include "app/pages/file/file_state.h"
#include "app/pages/file/local_file_chooser.h"
#include "app/pages/file/usb_model.h"
#include "nas_core/state/controller_registry.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"

#include <QDir>
#include <QFileInfo>

FileSdk::Services FileSdk::defaultServices(ControllerRegistry& registry, std::shared_ptr<FilePrompts> prompts,
    std::shared_ptr<LocalFileChooser> chooser)
{
    Services services;
    services.usbModel = registry.put(std::make_shared<UsbModel>());
    services.prompts = std::move(prompts);
    services.chooser = std::move(chooser);
    services.queue = TransferQueue::inDatabase();
    // The user is looked up at each call, so the answer follows the present sign-in; with no user
    // the disk counts as not full.
    services.isDiskFull = [] {
        const auto users = UserRepository::instance();
        return users != nullptr && users->isDiskFull();
    };
    return services;
}

FileSdk::FileSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

FileSdk::~FileSdk() = default;

// A closed question gives no rule, which the callers treat as giving up the upload. No member is
// used after the wait, so no ticket is taken.
QCoro::Task<std::optional<DuplicateOperation>> FileSdk::duplicationCheckPass()
{
    const auto& file = nas_file_manager::t().file();
    auto asking = services_.prompts->confirm(file.handleDuplicateFiles(), file.duplicateFilesContent(), file.skip(),
        file.overwrite());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!answer.has_value()) {
        co_return std::nullopt;
    }
    co_return *answer ? DuplicateOperation::override : DuplicateOperation::skip;
}

bool FileSdk::refusedForFullDisk()
{
    // An empty function is tested first because calling one throws.
    if (!services_.isDiskFull || !services_.isDiskFull()) {
        return false;
    }
    const auto& common = nas_file_manager::t().common();
    services_.prompts->notify(common.warning(), common.diskIsFullReplaceDisk());
    return true;
}

QCoro::Task<> FileSdk::queueUploads(QList<TransferRequest> requests)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto writing = services_.queue->enqueue(std::move(requests));
    const TransferQueueOutcome outcome = co_await std::move(writing);
    // When nothing was written, no success is announced.
    if (!alive || outcome.written == 0) {
        co_return;
    }
    services_.prompts->toast(nas_file_manager::t().common().uploadTaskCreatedSuccess());
}

QCoro::Task<> FileSdk::uploadFile(QString destination)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (refusedForFullDisk()) {
        co_return;
    }
    auto picking = services_.chooser->pickFiles();
    const QStringList files = co_await std::move(picking);
    if (!alive || files.isEmpty() || !webUploadSizeCheckPass()) {
        co_return;
    }
    auto asking = duplicationCheckPass();
    const auto rule = co_await std::move(asking);
    if (!alive || !rule.has_value()) {
        co_return;
    }
    QList<TransferRequest> requests;
    for (const QString& path : files) {
        const QFileInfo file(path);
        // The name and its folder travel apart: /home/u/a.txt gives a.txt and /home/u.
        requests.append(TransferRequest {JobAction::upload, destination, *rule, true, file.fileName(), file.size(),
            file.absolutePath(), QString()});
    }
    auto queueing = queueUploads(std::move(requests));
    co_await std::move(queueing);
}

QCoro::Task<> FileSdk::uploadFolder(QString destination)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (refusedForFullDisk()) {
        co_return;
    }
    auto picking = services_.chooser->pickFolder();
    const std::optional<QString> folder = co_await std::move(picking);
    if (!alive || !folder.has_value() || folder->isEmpty()) {
        co_return;
    }
    auto asking = duplicationCheckPass();
    const auto rule = co_await std::move(asking);
    if (!alive || !rule.has_value()) {
        co_return;
    }
    // A trailing slash would leave the file name empty; cleaned, /home/u/pics/ gives pics in
    // /home/u.
    const QFileInfo chosen(QDir::cleanPath(*folder));
    QList<TransferRequest> requests {TransferRequest {JobAction::upload, destination, *rule, false,
        chosen.fileName(), 0, chosen.absolutePath(), QString()}};
    auto queueing = queueUploads(std::move(requests));
    co_await std::move(queueing);
}
