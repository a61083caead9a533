// Construction, the followed user row, the values derived from it, sign-in and sign-out, the
// account list, the base domain and the avatar. The QR-code sign-in, the portal socket and the
// disk figures have files of their own.
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/api/user/nas_tools.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/repository/address_session.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

namespace {

// isAdminUser() compares with this exactly, case included.
const QString administratorUname = QStringLiteral("U1000");

} // namespace

// The sockets receive the repository before its construction has finished, so their constructors
// must not call back into it.
UserRepository::UserRepository()
    : qrCodeSocket_(*this)
    , portalSocket_(*this)
{
}

UserRepository::~UserRepository() = default;

std::shared_ptr<UserRepository> UserRepository::instance()
{
    // Looks only in the calling worker's registry; callers must expect null where no repository
    // was registered.
    return WorkerContext::current().instances().find<UserRepository>();
}

// Reads the current row once, so that the values below are ready when the awaited call ends, and
// then follows the row through a watch.
QCoro::Task<> UserRepository::init()
{
    // Taken before the first wait. The repository may be destroyed while the coroutine is
    // suspended, and the ticket is a local that can still be asked afterwards, before any member
    // is touched.
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    if (row.ok()) {
        takeCurrentRow(row.value() ? std::optional(row.value()->userInfo) : std::nullopt);
    } else {
        // A failed read does not end the start-up: the watch below is still set up and can deliver
        // the user later.
        Log::e(QStringLiteral("user repository: the current user is unreadable: ") + row.error().toString());
    }
    database().userDao().watchUserInfo(this, [this](const DbResult<UserDao::CurrentUser>& watched) {
        if (!watched.ok()) {
            Log::e(QStringLiteral("user repository: the watched user is unreadable: ") + watched.error().toString());
            // An unreadable report keeps the last known user; only a readable one without a row
            // clears it.
            return;
        }
        takeCurrentRow(watched.value() ? std::optional(watched.value()->userInfo) : std::nullopt);
    });
}

// The first read and the watch both end here. An empty optional means that nobody is signed in,
// and the accessors below then give their fallback values.
void UserRepository::takeCurrentRow(const std::optional<SdkUserInfo>& info)
{
    userInfo_ = info;
}

// ---- values of the signed-in user -------------------------------------------------------------

QString UserRepository::sid() const
{
    // value() gives the held optional, not the user, so it has to be tested before use.
    const auto& info = userInfo_.value();
    return info ? info->sessionId : QString();
}

QString UserRepository::sn() const
{
    const auto& info = userInfo_.value();
    return info ? info->nasSN : QString();
}

QString UserRepository::uname() const
{
    const auto& info = userInfo_.value();
    return info ? info->uname : QString();
}

QString UserRepository::userAccount() const
{
    const auto& info = userInfo_.value();
    return info ? info->username : QString();
}

QString UserRepository::nickName() const
{
    const auto& info = userInfo_.value();
    return info ? info->nickName : QString();
}

QString UserRepository::phone() const
{
    const auto& info = userInfo_.value();
    return info ? info->phone : QString();
}

qint64 UserRepository::status() const
{
    const auto& info = userInfo_.value();
    // -1 stands for nobody signed in.
    return info ? info->status : -1;
}

QString UserRepository::nasModel() const
{
    const auto& info = userInfo_.value();
    return info ? info->nasModel : QString();
}

bool UserRepository::isQ8Nas() const
{
    // Matches "Q8" anywhere in the model name, upper case only; false while nobody is signed in.
    return nasModel().contains(QLatin1String("Q8"));
}

QString UserRepository::syncStatus() const
{
    const auto& info = userInfo_.value();
    return info ? info->verySyncStatus : QString();
}

bool UserRepository::isDiskFull() const
{
    const auto& info = userInfo_.value();
    return info && info->bWriteDiskDisable;
}

bool UserRepository::isAdminUser() const
{
    // Without a user uname() is empty, which is not the administrator.
    return uname() == administratorUname;
}

// ---- sign-in and sign-out -----------------------------------------------------------------------

QCoro::Task<SdkResponse<SdkUserInfoModel>> UserRepository::login(QString name, QString pwdMd5,
    NasUser::LoginOptions options)
{
    // Must be read before `options` is moved into the call below.
    const bool withCode = !options.svrmode_captcha.isEmpty();
    QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn
        = NasUser::login(std::move(name), std::move(pwdMd5), std::move(options));
    // No ticket is needed in this method: after the wait it uses locals and the shared database,
    // but no member. userInfo_ is not set here either; it follows through the watch.
    SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
    // Points into `response`, which must therefore stay unmoved for as long as `user` is in use.
    const SdkUserInfo* user = response.data.userInfo();
    if (!response.status || user == nullptr) {
        co_return response;
    }
    QCoro::Task<DbResult<qint64>> storing = database().userDao().login(*user);
    const DbResult<qint64> stored = co_await std::move(storing);
    if (!stored.ok()) {
        Log::e(QStringLiteral("login: the signed-in user could not be stored: ") + stored.error().toString());
        // The response carries the server's answer alone; a failed store shows only in the log.
        co_return response;
    }
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> current = co_await std::move(reading);
    // setCaptchaLogin() is told no user, so it is called only once a current row is known to
    // exist. isCaptchaLogin() reads the flag back.
    if (current.ok() && current.value().has_value()) {
        QCoro::Task<DbResult<qint64>> flagging = database().userDao().setCaptchaLogin(withCode);
        const DbResult<qint64> flagged = co_await std::move(flagging);
        if (!flagged.ok()) {
            Log::e(QStringLiteral("login: the captcha-login flag could not be stored: ") + flagged.error().toString());
        }
    }
    co_return response;
}

QCoro::Task<> UserRepository::logout()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The socket is closed before the request, so this happens whatever the request's outcome.
    portalSocket_.close(QWebSocketProtocol::CloseCodeGoingAway);
    try {
        QCoro::Task<SdkDummyResponse> signingOut = NasUser::logout();
        co_await std::move(signingOut);
    } catch (const std::exception& error) {
        // The exception is logged and goes no further, so the display name below is cleared even
        // when the request fails.
        Log::e(QStringLiteral("退出登录接口异常 ：") + QString::fromUtf8(error.what()));
    }
    if (!alive) {
        co_return;
    }
    displayName_ = QString();
}

QCoro::Task<bool> UserRepository::isCaptchaLogin()
{
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    // An unreadable row and a missing user both count as no captcha login.
    if (!row.ok() || !row.value().has_value()) {
        co_return false;
    }
    // `config` is a set of bits; the mask leaves the others out of the answer.
    co_return (row.value()->config & Schema::configCaptchaLogin) != 0;
}

// ---- other operations -----------------------------------------------------------------------------

QCoro::Task<> UserRepository::getUserList()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<SdkResponse<QList<SdkUserMemberInfo>>> asking = NasUser::getUserList();
    const SdkResponse<QList<SdkUserMemberInfo>> response = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    if (!response.status) {
        Log::e(QStringLiteral("获取用户列表error :") + toString(response.err()));
        // Both lists keep their earlier contents after a failed request.
        co_return;
    }
    QList<SdkUserMemberInfo> others = response.data;
    // `others` is a copy, so the administrators removed from it remain in response.data and reach
    // userList_.
    others.removeIf([](const SdkUserMemberInfo& member) { return member.isAdmin(); });
    userList_ = response.data;
    subUserList_ = std::move(others);
}

QCoro::Task<> UserRepository::getOptimalDomain()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<SdkResponse<SdkDomainData>> asking = NasTools::getBaseDomain();
    const SdkResponse<SdkDomainData> response = co_await std::move(asking);
    if (!alive || !response.status) {
        // A failed request leaves the earlier domain and origin in place.
        co_return;
    }
    const QString learnt = response.data.domain();
    // The domain comes from outside: only a bare host (no path, query or port) becomes the origin.
    const QUrl origin = NasEndpoints::httpsOn(learnt);
    // port() is -1 when the address names no port, so an origin with an explicit one is refused.
    if (origin.isEmpty() || origin.port() != -1) {
        Log::e(QStringLiteral("getOptimalDomain: not a host name, the default origin stays: ") + learnt);
        co_return;
    }
    domain_ = learnt;
    // DeviceOrigin::current() uses this origin when the worker has no server manager.
    NasEndpoints::current()->setOriginServerUri(origin);
    Log::d(QStringLiteral("domain :") + learnt + QStringLiteral("  serverManager.direct:") + DeviceOrigin::current());
}

bool UserRepository::isDevicePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//"))) {
        return false;
    }
    // "@" would make the origin a user name before another host, ":" could start one's port or
    // a scheme, "\\" reads as "/" to some parsers, "?" and "#" would end the path.
    for (const QChar forbidden : {QLatin1Char('@'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('?'), QLatin1Char('#')}) {
        if (path.contains(forbidden)) {
            return false;
        }
    }
    return true;
}

QString UserRepository::getUserLogoUri() const
{
    const auto& info = userInfo_.value();
    // An empty photo path fails isDevicePath() too, so a user without a picture gives an empty
    // address.
    if (!info || !isDevicePath(info->profilePhoto)) {
        return QString();
    }
    // Read once, so the address and the check below use the same origin even if the device address
    // changes meanwhile.
    const QString origin = DeviceOrigin::current();
    const QString address = origin + info->profilePhoto;
    // The path leaves the origin as it was: the session goes to the device only.
    if (DeviceOrigin::of(QUrl(address)) != origin) {
        return QString();
    }
    // isDevicePath() has ruled out "?" and "#" in the path, so this "?" does begin the query. The
    // session comes from the same row as the path, not from the registered repository.
    return address + QStringLiteral("?sid=") + AddressSession::encoded(info->sessionId);
}
