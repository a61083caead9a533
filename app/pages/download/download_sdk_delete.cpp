// The deletions of the aria2 lists, with the downloaded files when the user asks for it.
#include "app/pages/download/download_sdk.h"

#include "app/pages/download/aria2_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/aria2/nas_aria2.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"

#include <utility>

// Deletes aria2 tasks on the device and then, if the user asked, their downloaded files. Each
// deletion first waits for the device to accept the removal of the task, since files must not go
// while their task stays; only then does it hand the tasks to the shared file step. That step
// gathers the removable paths into one request and reports what became of the files. On success
// the keep-files switch is reset and the outcome shown, while a refusal shows the device's error
// and leaves the files untouched.
QCoro::Task<DownloadSdk::DeleteOutcome> DownloadSdk::removeFilesOf(std::vector<Aria2Task> tasks, bool keepFiles)
{
    if (keepFiles) {
        co_return DeleteOutcome::deleted;
    }
    const PageGuard alive {this};
    QStringList paths;
    bool refusedAny = false;
    for (const Aria2Task& task : tasks) {
        const aria2::RemovePath found = aria2::getRemovePath(task);
        if (found.kind == aria2::RemovePath::Kind::safe) {
            // Tasks can share a path, and each goes into the request once. Two tasks at A and a
            // third outside the download folder give one removal of A and the outcome `filesKept`.
            if (!paths.contains(found.path)) {
                paths.append(found.path);
            }
        } else if (found.kind == aria2::RemovePath::Kind::refused) {
            // One task outside the folder doesn't stop the others; the flag only changes the final
            // outcome.
            refusedAny = true;
            Log::i(QStringLiteral("aria2 delete: files of ") + task.gid + QStringLiteral(" lie outside the download folder, kept"));
        }
    }
    if (!paths.isEmpty()) {
        QCoro::Task<SdkResponse<SdkMsgDetail>> removing = NasFS::remove(paths);
        const SdkResponse<SdkMsgDetail> removed = co_await std::move(removing);
        if (!alive) {
            co_return DeleteOutcome::deleted;
        }
        if (!removed.status) {
            Log::e(QStringLiteral("aria2 delete: the files were not removed: ") + removed.msg);
            // A failed removal outranks kept files: when both occur, the caller hears only of the
            // failure.
            co_return DeleteOutcome::filesNotRemoved;
        }
    }
    co_return refusedAny ? DeleteOutcome::filesKept : DeleteOutcome::deleted;
}

void DownloadSdk::reportDelete(DeleteOutcome outcome) const
{
    const auto& texts = nas_file_manager::t();
    switch (outcome) {
    case DeleteOutcome::deleted:
        toast(texts.lately().successfullyDeleted());
        break;
    case DeleteOutcome::filesKept:
        toast(texts.onlineDownload().filesKeptOutsideDownload());
        break;
    case DeleteOutcome::filesNotRemoved:
        toast(texts.onlineDownload().filesNotRemoved());
        break;
    // No toast here, because the deletions show the device's own error before they return
    // `refused`.
    case DeleteOutcome::refused:
        break;
    }
}

QCoro::Task<DownloadSdk::DeleteOutcome> DownloadSdk::deleteAria2Task(QString gid, Aria2Task task, bool keepFiles)
{
    const PageGuard alive {this};
    // The row goes before the device answers, so the list reacts at once. A refusal does not put
    // it back here; that is left to the list refresh.
    downloadingList.removeTask(gid);
    QCoro::Task<SdkDummyResponse> removing = NasAria2::remove(gid);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return DeleteOutcome::refused;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(answer.msg));
        co_return DeleteOutcome::refused;
    }
    QCoro::Task<DeleteOutcome> files = removeFilesOf({std::move(task)}, keepFiles);
    const DeleteOutcome outcome = co_await std::move(files);
    if (!alive) {
        co_return outcome;
    }
    // Back to keeping the files, so that a choice to delete them doesn't carry over to the next
    // deletion. A refusal returns earlier and leaves the switch as it was.
    deleteNas.set(true);
    reportDelete(outcome);
    co_return outcome;
}

// Same course as for a running task, but a finished one exists on the device only as a download
// result, so another command removes it.
QCoro::Task<DownloadSdk::DeleteOutcome> DownloadSdk::deleteCompletedAria2Task(QString gid, Aria2Task task, bool keepFiles)
{
    const PageGuard alive {this};
    completedList.removeTask(gid);
    QCoro::Task<SdkDummyResponse> removing = NasAria2::removeDownloadResult(gid);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return DeleteOutcome::refused;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(answer.msg));
        co_return DeleteOutcome::refused;
    }
    QCoro::Task<DeleteOutcome> files = removeFilesOf({std::move(task)}, keepFiles);
    const DeleteOutcome outcome = co_await std::move(files);
    if (!alive) {
        co_return outcome;
    }
    deleteNas.set(true);
    reportDelete(outcome);
    co_return outcome;
}

QCoro::Task<DownloadSdk::DeleteOutcome> DownloadSdk::deleteCompletedAria2Tasks(std::vector<Aria2Task> tasks, bool keepFiles)
{
    const PageGuard alive {this};
    // The purge names no task, so `tasks` serves only to find the files afterwards. The completed
    // list is not changed here either.
    QCoro::Task<SdkDummyResponse> purging = NasAria2::purgeDownloadResult();
    const SdkDummyResponse answer = co_await std::move(purging);
    if (!alive) {
        co_return DeleteOutcome::refused;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(answer.msg));
        co_return DeleteOutcome::refused;
    }
    QCoro::Task<DeleteOutcome> files = removeFilesOf(std::move(tasks), keepFiles);
    const DeleteOutcome outcome = co_await std::move(files);
    if (!alive) {
        co_return outcome;
    }
    deleteNas.set(true);
    reportDelete(outcome);
    co_return outcome;
}
