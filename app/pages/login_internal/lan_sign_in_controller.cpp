/*
 * Signs in to a device by its address and reads back remembered sign-ins with their passwords. A
 * sign-in runs in a fixed order: form checks, login mode, request to the device, strategy
 * switches, then remembering. Each stage may end it early, and an ending reached while the
 * controller still exists goes through report, which both emits and returns the outcome. Passwords
 * are fetched by separate calls to the same key store that the history was built on.
 */
#include "app/pages/login_internal/lan_sign_in_controller.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

namespace {

using namespace LoginInternalRules;
using LanResult = LanSignInOutcome::Result;

// An item name no sign-in is kept under: reading it tells whether the key store answers at all.
const QString keyStoreProbe = LanLoginHistory::passwordPrefix;

// A key without a translation is shown as the key itself, so a message never turns blank because
// of a missing text.
QString textOf(const QString& key)
{
    return nas_file_manager::t()[key].text().value_or(key);
}

// The text form of a refused sign-in's data: the text the library kept for a value that is no
// user record, else the record as JSON. An empty object is no data at all (a device refusing a
// wrong password sends one): it reads as nothing.
QString dataTextOf(const SdkUserInfoModel& data)
{
    if (const SdkUserInfoError* error = data.error()) {
        return error->message;
    }
    // The empty record is produced by the same parser as a real answer, so whatever defaults it
    // fills in are equal on both sides of the comparison. It is built once, on first use.
    static const SdkUserInfo emptyObject = SdkUserInfo::fromJson(nlohmann::ordered_json::object());
    if (const SdkUserInfo* user = data.userInfo(); user != nullptr && *user == emptyObject) {
        return {};
    }
    return QString::fromStdString(data.toJson().dump());
}

LanSignInOutcome refusedInput(QString message)
{
    return LanSignInOutcome {LanResult::refusedInput, std::move(message)};
}

} // namespace

// Without a key store a MissingKeyStore takes its place, so keyStore_ is not null and the methods
// below may use it unchecked. The history gets the same object, which keeps passwords and entries
// on one store.
LanSignInController::LanSignInController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , keyStore_(services_.keyStore ? services_.keyStore : std::make_shared<MissingKeyStore>())
    , history_(keyStore_)
{
}

// Listeners of finished run before the coroutine awaiting signIn receives its result.
LanSignInOutcome LanSignInController::report(LanSignInOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

// failureText decides between no text, a literal text and a key. It is told whether the message
// maps to a network error and whether it maps to a known error at all.
QString LanSignInController::refusalText(const QString& msg, const QString& dataText)
{
    const NasError error = nasErrorFrom(msg);
    const auto text = failureText(msg, dataText, error == NasError::networkError, error != NasError::unknown);
    if (!text) {
        return {};
    }
    if (text->literal) {
        // A status true without a user record has no msg: the table's text of an unknown code.
        return text->key.isEmpty() ? ErrorExtension::getErrorCode(NasError::unknown) : text->key;
    }
    // The prefix chooses the table: a key starting with "login." is looked up in the translations,
    // anything else is treated as an error code.
    return text->key.startsWith(QLatin1String("login.")) ? textOf(text->key) : ErrorExtension::getErrorCode(text->key);
}

QCoro::Task<LanSignInOutcome> LanSignInController::signIn(LanSignInRequest request)
{
    const PageGuard alive {this};
    // The address and password are checked before the account name, so with several fields wrong
    // the user hears about these first. Nothing has been stored or sent yet.
    if (const auto failure = addressAndPasswordFailure(request.address, request.password)) {
        co_return report(refusedInput(textOf(*failure)));
    }
    QString sentName;
    switch (request.kind) {
    case AccountKind::userName:
        if (request.userName.isEmpty()) {
            co_return report(refusedInput(nas_file_manager::t().login().enterUsername()));
        }
        sentName = request.userName;
        break;
    case AccountKind::phone:
        if (const QString refusal = LoginChecks::phoneRefusal(request.phone, request.countryIsoCode); !refusal.isEmpty()) {
            co_return report(refusedInput(refusal));
        }
        // The national number is what gets checked, but the number with its dialling code is what
        // gets sent.
        sentName = request.fullPhone;
        break;
    case AccountKind::email:
        if (!LoginChecks::isEmail(request.email)) {
            co_return report(refusedInput(nas_file_manager::t().login().enterValidEmail()));
        }
        sentName = request.email;
        break;
    }
    // Written before the request, whatever its outcome.
    SpUtil::putInt(loginModeKey, loginModeOf(request.kind));
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        Log::e(QStringLiteral("local sign-in: the device library is not started"));
        co_return report(LanSignInOutcome {LanResult::refused, QString()});
    }
    // The typed address on the HTTP port of devices on the local network.
    auto loadingSettings = DeviceDiscoverySettings::load();
    const auto settings = co_await std::move(loadingSettings);
    // The controller can be destroyed during any wait. From here on each wait is followed by this
    // test, and a dead controller returns a default outcome without emitting or touching a member.
    if (!alive) {
        co_return LanSignInOutcome {};
    }
    // Unreadable settings do not stop the sign-in; the default settings then build the server
    // address.
    const QString server = (settings.ok() ? settings.value() : DeviceDiscoverySettings {}).deviceServer(request.address);
    NasUser::LoginOptions options;
    options.server = server; // the digest goes only to the typed or picked device
    auto signingIn = users->login(sentName, NasUser::md5sum(request.password), options);
    const auto reply = co_await std::move(signingIn);
    if (!alive) {
        co_return LanSignInOutcome {};
    }
    // A true status alone is not enough: without a user record the answer counts as a refusal too.
    if (!reply.status || reply.data.userInfo() == nullptr) {
        co_return report(LanSignInOutcome {LanResult::refused, refusalText(reply.msg, dataTextOf(reply.data))});
    }
    // The sign-in waits for this to end but does not look at its answer.
    auto probing = NasUser::isHomeNas(server);
    co_await std::move(probing);
    if (!alive) {
        co_return LanSignInOutcome {};
    }
    // The switches of the device just signed in to (country, folders, modules), as the other
    // sign-ins read them; a failure keeps the defaults and never stops the sign-in.
    if (const std::shared_ptr<StrategyModel> strategy = services_.strategy) {
        try {
            auto loading = strategy->loadData();
            co_await std::move(loading);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("local sign-in: switches not read: ") + QString::fromUtf8(error.what()));
        }
        if (!alive) {
            co_return LanSignInOutcome {};
        }
    }
    // The request is given away here, so nothing after this line may read it. sentName is copied
    // because it is a separate argument.
    auto remembering = remember(std::move(request), sentName);
    const bool kept = co_await std::move(remembering);
    if (!alive) {
        co_return LanSignInOutcome {};
    }
    // The user is signed in whether or not the entry was kept; a failure only adds a message and
    // clears the flag.
    LanSignInOutcome outcome {LanResult::signedIn, QString(), kept};
    if (!kept) {
        outcome.message = nas_file_manager::t().login().passwordNotRemembered();
    }
    co_return report(std::move(outcome));
}

// Stores the name that was really sent as username, for all kinds, and fills account only for a
// user name. A phone sign-in therefore has the full number in username and an empty account.
QCoro::Task<bool> LanSignInController::remember(LanSignInRequest request, QString sentName)
{
    SdkLoginInfo info;
    info.ip = request.address;
    info.account = request.kind == AccountKind::userName ? request.userName : QString();
    info.username = std::move(sentName);
    info.password = request.password;
    info.timestamp = WorkerContext::current().clock().nowMs();
    info.nasSn = request.nasSn;
    info.countryISOCode = request.countryIsoCode;
    auto remembering = history_.remember(std::move(info));
    const auto stored = co_await std::move(remembering);
    if (!stored.ok()) {
        Log::e(QStringLiteral("sign-in not fully remembered: ") + stored.error().toString());
        co_return false;
    }
    co_return true;
}

// Takes the first entry, as the history lists the newest one first. An unreadable or empty history
// gives nothing, and that test has to come before front(), which is undefined on an empty list.
QCoro::Task<std::optional<SdkLoginInfo>> LanSignInController::newestEntry()
{
    const PageGuard alive {this};
    auto listing = history_.list();
    auto listed = co_await std::move(listing);
    if (!alive || !listed.ok() || listed.value().empty()) {
        co_return std::nullopt;
    }
    auto reading = withPassword(listed.value().front().info);
    co_return co_await std::move(reading);
}

// An entry that already carries a password comes back untouched, without reading the store. A
// failed read and a missing item both end as an empty password, so callers cannot tell them apart.
QCoro::Task<SdkLoginInfo> LanSignInController::withPassword(SdkLoginInfo entry)
{
    if (!entry.password.isEmpty()) {
        co_return entry;
    }
    // The local pointer keeps the store alive while the read is pending. No member is used after
    // the wait, so no guard is needed.
    const std::shared_ptr<SecureKeyStore> store = keyStore_;
    auto reading = store->read(LanLoginHistory::passwordItem(entry.digest()));
    const auto secret = co_await std::move(reading);
    entry.password = secret.ok() ? secret.value().value_or(QString()) : QString();
    co_return entry;
}

QCoro::Task<bool> LanSignInController::keyStoreAnswers()
{
    const std::shared_ptr<SecureKeyStore> store = keyStore_;
    auto reading = store->read(keyStoreProbe);
    const auto answer = co_await std::move(reading);
    // Only an error counts as no answer; a successful read that finds no item still means the
    // store works.
    if (!answer.ok()) {
        Log::e(QStringLiteral("local sign-in: the secure key store does not answer: ") + answer.error().message);
    }
    co_return answer.ok();
}
