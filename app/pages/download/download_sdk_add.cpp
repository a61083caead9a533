// Adding tasks and the commands on them.
#include "app/pages/download/download_sdk.h"

#include "app/pages/download/aria2_rules.h"
#include "app/pages/download/link_check.h"
#include "app/pages/download/torrent_file.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/aria2/nas_aria2.h"
#include "nas_sdk/log/log.h"

#include <utility>

namespace {

// Sends new download tasks to the device and issues the commands that act on existing ones. A link
// text is split into plain links, which go out in one request, and magnets, which go one at a time
// through the same helper a torrent uses; that helper also asks the user when the device already
// has the task. Outcomes are counted and folded into one result for the caller. The methods are
// coroutines on the controller, so each takes a guard before its first wait and touches members
// afterwards only while the guard holds. Refusals end as a toast.
const QString alreadyCreated = QStringLiteral("task already created");

// The error text of a refusal: of its code as it came, or normalised to a code the error
// table knows (an unknown one reads as the device not answering).
QString refusalText(const QString& msg, bool normalise)
{
    // With `normalise` false the device's message is looked up as it came, so a code missing from
    // the table is not first mapped to a known one.
    return normalise ? ErrorExtension::getErrorCode(nasErrorFrom(msg)) : ErrorExtension::getErrorCode(msg);
}

// Folds the counts into one outcome: 3 sent and 1 failed give `partly`, 0 and 2 give `refused`, 2
// and 0 give `sent`, and 0 and 0 give `nothing`. Declined tasks are in neither count, so the
// caller has to handle them before calling this.
DownloadSdk::SubmitOutcome combined(int sent, int failed)
{
    if (failed == 0) {
        return sent > 0 ? DownloadSdk::SubmitOutcome::sent : DownloadSdk::SubmitOutcome::nothing;
    }
    return sent > 0 ? DownloadSdk::SubmitOutcome::partly : DownloadSdk::SubmitOutcome::refused;
}

} // namespace

// Creates one cached task from either a magnet (`dlink`) or a torrent (`torrentsBase64`); the
// callers here fill exactly one. It takes up to two requests: a plain one, then a forced one if
// the device reports a duplicate and the user wants it again. `nothing` comes back only when the
// controller has gone during a wait. `normaliseFirstFailure` affects the first request alone; a
// refusal of the forced one is always normalised.
QCoro::Task<DownloadSdk::SubmitOutcome> DownloadSdk::sendPikpak(std::optional<QString> dlink,
    std::optional<QString> torrentsBase64, bool normaliseFirstFailure)
{
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    NasAria2::PikpakTask request {dlink, torrentsBase64, false};
    QCoro::Task<SdkResponse<SdkPikpakCreateResultData>> creating = NasAria2::createPikpakTask(uname(), request);
    const SdkResponse<SdkPikpakCreateResultData> answer = co_await std::move(creating);
    if (!alive) {
        co_return SubmitOutcome::nothing;
    }
    if (!answer.status) {
        toast(refusalText(answer.msg, normaliseFirstFailure));
        co_return SubmitOutcome::refused;
    }
    // A duplicate arrives as a successful answer told apart by its message alone, so this test has
    // to follow the status check.
    if (answer.msg != alreadyCreated) {
        toast(texts.mine().createTaskSuccessDownloadAutoAfterCacheComplete(), createdToastTime);
        co_return SubmitOutcome::sent;
    }
    QCoro::Task<std::optional<bool>> asking = confirm(texts.mine().reminder(), texts.mine().task_already_exit());
    const std::optional<bool> again = co_await std::move(asking);
    if (!alive) {
        co_return SubmitOutcome::nothing;
    }
    // Closing the question without an answer gives an empty optional, which counts as declined
    // just like a plain no.
    if (again != true) {
        co_return SubmitOutcome::declined;
    }
    // The same request goes out again with only this flag changed, so the forced task has the same
    // source as the one asked about.
    request.force = true;
    QCoro::Task<SdkResponse<SdkPikpakCreateResultData>> forcing = NasAria2::createPikpakTask(uname(), request);
    const SdkResponse<SdkPikpakCreateResultData> forced = co_await std::move(forcing);
    if (!alive) {
        co_return SubmitOutcome::nothing;
    }
    if (!forced.status) {
        toast(refusalText(forced.msg, true));
        co_return SubmitOutcome::refused;
    }
    toast(texts.mine().createTaskSuccessDownloadAutoAfterCacheComplete(), createdToastTime);
    co_return SubmitOutcome::sent;
}

// Sends the plain links first in one batch, then the magnets in turn, and counts what became of
// them. For example, 3 plain links plus 1 line refused by the split start with `failed` at 1; if
// the device reports an error on one link, `failed` becomes 2 and `sent` 2, which gives `partly`.
QCoro::Task<DownloadSdk::SubmitOutcome> DownloadSdk::submitLink(QString text)
{
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    const link_check::Links links = link_check::split(text, deviceHosts());
    if (!links.refused.isEmpty() || links.isEmpty()) {
        Log::i(QStringLiteral("aria2 links refused: ") + QString::number(links.refused.size()));
        toast(texts.mine().addCorrectDownloadLink());
    }
    // Nothing left to send ends here as `nothing`, even if lines were refused; the toast above has
    // already told the user.
    if (links.isEmpty()) {
        co_return SubmitOutcome::nothing;
    }
    int sent = 0;
    int declined = 0;
    // Lines refused by the split count as failures from the start, so a text with one good and one
    // bad link can't end as `sent`.
    int failed = static_cast<int>(links.refused.size());
    if (!links.plain.isEmpty()) {
        QCoro::Task<SdkResponse<QList<SdkAria2CreateTaskBackResultData>>> creating
            = NasAria2::createTasks(uname(), links.plain);
        const SdkResponse<QList<SdkAria2CreateTaskBackResultData>> answer = co_await std::move(creating);
        if (!alive) {
            co_return SubmitOutcome::nothing;
        }
        if (!answer.status) {
            toast(refusalText(answer.msg, false));
            // A refused batch fails as a whole, but the magnets below are still tried.
            failed += static_cast<int>(links.plain.size());
        } else {
            // The hint about incorrect links shows once per batch however many links the device
            // turns down, while other device messages are shown one by one.
            bool refusedLinkShown = false;
            int withError = 0;
            for (const SdkAria2CreateTaskBackResultData& result : answer.data) {
                const SdkAria2CreateErrorData error = result.error();
                if (error.isRefusedLink()) {
                    ++withError;
                    if (!refusedLinkShown) {
                        toast(texts.mine().addCorrectDownloadLink());
                        refusedLinkShown = true;
                    }
                } else if (!error.message().isEmpty()) {
                    ++withError;
                    showDeviceMessage(error.message());
                }
            }
            failed += withError;
            // Counted from the links sent, not from the results returned, so a link without an
            // error result counts as sent.
            sent += static_cast<int>(links.plain.size()) - withError;
        }
    }
    // One at a time, because each magnet may put a question to the user and the next should not go
    // out before that is settled.
    for (const QString& magnet : links.magnets) {
        QCoro::Task<SubmitOutcome> sending = sendPikpak(magnet, std::nullopt, true);
        const SubmitOutcome outcome = co_await std::move(sending);
        if (!alive) {
            co_return SubmitOutcome::nothing;
        }
        if (outcome == SubmitOutcome::sent) {
            ++sent;
        } else if (outcome == SubmitOutcome::refused) {
            ++failed;
        } else if (outcome == SubmitOutcome::declined) {
            ++declined;
        }
    }
    // `declined` is reported only when nothing else happened. With 1 sent and 1 declined the
    // result is `sent`, since declined tasks don't reach `combined`.
    if (sent == 0 && failed == 0 && declined > 0) {
        co_return SubmitOutcome::declined;
    }
    co_return combined(sent, failed);
}

QCoro::Task<DownloadSdk::SubmitOutcome> DownloadSdk::submitTorrent(QString localPath)
{
    const PageGuard alive {this};
    QCoro::Task<torrent_file::Read> reading = torrent_file::read(localPath);
    const torrent_file::Read file = co_await std::move(reading);
    if (!alive) {
        co_return SubmitOutcome::nothing;
    }
    if (file.refusal != torrent_file::Refusal::none) {
        Log::i(QStringLiteral("torrent refused: ") + QString::number(static_cast<int>(file.refusal)));
        toast(nas_file_manager::t().mine().selectCorrectDownloadTorrent());
        co_return SubmitOutcome::nothing;
    }
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
    const QString base64 = QString::fromLatin1(file.bytes.toBase64());
    QCoro::Task<SubmitOutcome> sending = sendPikpak(std::nullopt, base64, false);
    const SubmitOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

namespace {

// A command whose refusal is shown with the normalised code.
template <class Call>
QCoro::Task<bool> command(const DownloadSdk* controller, Call call, std::function<void(const QString&)> show)
{
    // `call` and `show` are parameters held by value, so they live in the coroutine across the
    // wait. `show` captures the controller, so it must not run once the guard has dropped. Whether
    // the code is normalised is decided by the `show` passed in.
    const PageGuard alive {controller};
    QCoro::Task<SdkDummyResponse> sending = call();
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return false;
    }
    if (!answer.status) {
        show(answer.msg);
    }
    co_return answer.status;
}

} // namespace

// Nothing of the controller is used after the wait, so this wrapper and the three like it need no
// guard of their own; `command` returns false if the controller went.
QCoro::Task<bool> DownloadSdk::pause(QString gid)
{
    QCoro::Task<bool> sending = command(this, [gid] { return NasAria2::pause(gid); },
        [this](const QString& msg) { toast(refusalText(msg, true)); });
    const bool done = co_await std::move(sending);
    co_return done;
}

QCoro::Task<bool> DownloadSdk::unpause(QString gid)
{
    QCoro::Task<bool> sending = command(this, [gid] { return NasAria2::unpause(gid); },
        [this](const QString& msg) { toast(refusalText(msg, true)); });
    const bool done = co_await std::move(sending);
    co_return done;
}

QCoro::Task<bool> DownloadSdk::pauseAll()
{
    // The commands on all tasks look the refusal up as it came, unlike those on a single task,
    // which normalise it.
    QCoro::Task<bool> sending
        = command(this, [] { return NasAria2::pauseAll(); }, [this](const QString& msg) { toast(refusalText(msg, false)); });
    const bool done = co_await std::move(sending);
    co_return done;
}

QCoro::Task<bool> DownloadSdk::unpauseAll()
{
    QCoro::Task<bool> sending
        = command(this, [] { return NasAria2::unpauseAll(); }, [this](const QString& msg) { toast(refusalText(msg, false)); });
    const bool done = co_await std::move(sending);
    co_return done;
}

// Not sent through `command`, because the answer has another type and success shows a toast too.
QCoro::Task<bool> DownloadSdk::retry(QString gid)
{
    const PageGuard alive {this};
    QCoro::Task<SdkResponse<SdkAria2RetryDownloadTaskData>> sending = NasAria2::retryDownloadTask(uname(), gid);
    const SdkResponse<SdkAria2RetryDownloadTaskData> answer = co_await std::move(sending);
    if (!alive) {
        co_return false;
    }
    if (!answer.status) {
        toast(refusalText(answer.msg, true));
        co_return false;
    }
    toast(nas_file_manager::t().onlineDownload().retrySuccessful());
    co_return true;
}

// The status is checked first, so a failed task gives its toast even if it has files; an empty
// result from the folder lookup is passed on without one.
std::optional<QString> DownloadSdk::folderToOpen(const Aria2Task& task) const
{
    if (task.status == QLatin1String("error")) {
        toast(nas_file_manager::t().onlineDownload().downloadFailedUnableOpen());
        return std::nullopt;
    }
    return aria2::downloadFolderOf(task, uname());
}
