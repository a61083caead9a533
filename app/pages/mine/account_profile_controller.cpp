/*
 * Carries out nickname, password and avatar changes as coroutines that check the input, call the
 * device and return an AccountOutcome. Each flow holds a ticket of gate_ in its coroutine frame,
 * so a second call of the same flow gets busy while different flows may overlap. The controller
 * can be destroyed during any co_await; after each one the guard is tested before members are used
 * or a signal is sent. Outcomes go through report, except busy and the blank one returned once the
 * controller is gone.
 */
#include "app/pages/mine/account_profile_controller.h"

#include "app/pages/mine/account_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using AccountResult = AccountOutcome::Result;

const QString invalidPwdCode = QStringLiteral("MSG_INVALID_PWD");
constexpr std::chrono::milliseconds avatarSizeToastTime {2000};

AccountOutcome refused(QString message)
{
    return AccountOutcome {AccountResult::refusedInput, std::move(message)};
}

AccountOutcome busy()
{
    return AccountOutcome {AccountResult::busy, QString()};
}

// The device's code as most account pages show it: through the list of known codes.
QString errorText(const QString& code)
{
    return ErrorExtension::getErrorCode(nasErrorFrom(code));
}

// What reading the chosen avatar file gave, on a pool thread.
struct AvatarFile {
    enum class Verdict { ok, tooBig, notAnImage, unreadable };
    Verdict verdict = Verdict::unreadable;
    QByteArray bytes;
};

// Checks from cheap to costly: the kind of file, its measured size, the bytes read, and last the
// decoding. It touches no controller state, so it can run on a pool thread even after the
// controller is gone.
AvatarFile readAvatar(const QString& path)
{
    const QFileInfo info(path);
    // Only a plain file: a pipe or a device could block the read or never end.
    if (!info.isFile()) {
        return AvatarFile {info.exists() ? AvatarFile::Verdict::notAnImage : AvatarFile::Verdict::unreadable, {}};
    }
    if (info.size() > AccountRules::maxAvatarBytes) {
        return AvatarFile {AvatarFile::Verdict::tooBig, {}};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return AvatarFile {AvatarFile::Verdict::unreadable, {}};
    }
    // One byte more than allowed tells a file that grew since it was measured.
    QByteArray bytes = file.read(AccountRules::maxAvatarBytes + 1);
    if (bytes.size() > AccountRules::maxAvatarBytes) {
        return AvatarFile {AvatarFile::Verdict::tooBig, {}};
    }
    // Decoding is only a test; the original bytes are what gets returned and sent, not a
    // re-encoded image.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        return AvatarFile {AvatarFile::Verdict::notAnImage, {}};
    }
    return AvatarFile {AvatarFile::Verdict::ok, std::move(bytes)};
}

} // namespace

AccountProfileController::AccountProfileController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// Gives the same outcome to the signal's listeners and to the awaiting caller. In a flow that took
// a ticket, listeners run while it is still held; the caller resumes after it is freed.
AccountOutcome AccountProfileController::report(AccountOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

QCoro::Task<AccountOutcome> AccountProfileController::changeNickname(NicknameRequest request)
{
    const QString trimmed = request.typed.trimmed();
    if (QString refusal = AccountRules::nicknameRefusal(trimmed); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    // Taken after the input check, so a refused nickname never makes the gate emit changed. The
    // ticket lives until the coroutine ends, which covers both requests below.
    auto ticket = gate_.enter(nicknameFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    // A copy of its own keeps the repository alive across the awaits, independent of the
    // controller's services_.
    const std::shared_ptr<UserRepository> users = services_.users;
    auto sending = NasUser::modifyNickname(trimmed);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return AccountOutcome {};
    }
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed, errorText(answer.msg)});
    }
    // Nobody signed out meanwhile: the header and the side bar show the new name at once.
    if (users && users->isLogin()) {
        users->setDisplayName(trimmed);
    }
    // The name is already changed on the device, so a failed read here only skips storing the
    // record and the outcome is still done.
    auto reading = NasUser::getInfo();
    const SdkResponse<SdkUserInfo> fresh = co_await std::move(reading);
    if (!alive) {
        co_return AccountOutcome {};
    }
    // The sign-in is tested again because the user may have signed out during the read; the record
    // must not be stored for an account that has left.
    if (fresh.status && users && users->isLogin()) {
        users->setDisplayName(fresh.data.nickName);
        auto storing = users->updateStoredUser(fresh.data);
        co_await std::move(storing);
        if (!alive) {
            co_return AccountOutcome {};
        }
    }
    co_return report(AccountOutcome {AccountResult::done, nas_file_manager::t().mine().modifyNicknameSuccess()});
}

QCoro::Task<AccountOutcome> AccountProfileController::changePassword(PasswordChangeRequest request)
{
    if (QString refusal = AccountRules::passwordRefusal(request); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    const std::shared_ptr<UserRepository> users = services_.users;
    const std::optional<SdkUserInfo> user = users ? users->userInfo() : std::nullopt;
    // Without a user record there is no phone or e-mail to name the account by. The empty message
    // means that no toast is shown.
    if (!user) {
        co_return report(AccountOutcome {AccountResult::failed, QString()});
    }
    auto ticket = gate_.enter(passwordFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    const bool hadPassword = !request.current.isEmpty();
    const QString phoneNo = user->phoneName;
    // The phone number names the account when there is one; the e-mail is passed only when the
    // phone is empty, so at most one of them is filled.
    const QString email = phoneNo.isEmpty() ? user->email : QString();
    // An empty current password is passed on as an empty string, not as the digest of empty text.
    // The same flag later chooses between the "changed" and "set" messages.
    auto sending = NasUser::modifyPwd(phoneNo, email, Md5Extension::generateMD5(request.next),
        hadPassword ? Md5Extension::generateMD5(request.current) : QString());
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return AccountOutcome {};
    }
    if (answer.status) {
        const auto& table = nas_file_manager::t();
        co_return report(AccountOutcome {AccountResult::done,
            hadPassword ? table.login().passwordModificationSuccess() : table.mine().passwordSetSuccess()});
    }
    // This code is caught before the general list so that the user is told that the original
    // password was wrong.
    if (answer.msg == invalidPwdCode) {
        co_return report(AccountOutcome {AccountResult::failed, nas_file_manager::t().mine().incorrectOriginalPwd()});
    }
    co_return report(AccountOutcome {AccountResult::failed, errorText(answer.msg)});
}

QCoro::Task<AccountOutcome> AccountProfileController::uploadAvatar(AvatarUploadRequest request)
{
    // The ticket comes before the checks here, because reading the file already takes time and a
    // second choice must not start another read.
    auto ticket = gate_.enter(avatarFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    // The path is copied into the lambda, so the pool thread does not depend on this coroutine's
    // frame.
    QFuture<AvatarFile> reading = QtConcurrent::run([path = request.path] { return readAvatar(path); });
    AvatarFile file = co_await reading;
    if (!alive) {
        co_return AccountOutcome {};
    }
    const auto& mine = nas_file_manager::t().mine();
    switch (file.verdict) {
    case AvatarFile::Verdict::ok:
        break;
    case AvatarFile::Verdict::tooBig: {
        AccountOutcome outcome = refused(mine.sizeOfAvatarImageCannot2MB());
        outcome.toastTime = avatarSizeToastTime;
        co_return report(std::move(outcome));
    }
    case AvatarFile::Verdict::notAnImage:
        co_return report(refused(mine.invalidFileType()));
    // The reason goes to the log only; with an empty message the tab shows no toast.
    case AvatarFile::Verdict::unreadable:
        Log::e(QStringLiteral("avatar: the chosen file cannot be read"));
        co_return report(refused(QString()));
    }
    auto sending = NasUser::uploadPhoto(file.bytes);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return AccountOutcome {};
    }
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed, errorText(answer.msg)});
    }
    AccountOutcome outcome {AccountResult::done, QString()};
    // The bytes are moved out only now, after the upload has been answered, so the tab can show
    // the picture without fetching it.
    outcome.image = std::move(file.bytes);
    co_return report(std::move(outcome));
}
