/*
 * Turns calls to the device into observable state and a SambaOutcome for the page. A device
 * operation takes an activity ticket and a guard, sends its request through answerOf(), which
 * turns a thrown error into an empty answer, and checks the guard before it writes any member.
 * Answers are read into locals first, so a field that cannot be read leaves no half-written state.
 * Some order is required: getIpAddress() supplies what the two address builders use, and
 * getTimeMachine() stores the record from which stopTimeMachine() takes the storage type.
 */
#include "app/pages/setting/share/samba_sdk.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/setting/nas_file_svr.h"
#include "nas_sdk/api/setting/nas_network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>
#include <utility>

namespace {

// The tab variant compares this with the message of an account answer. On a match the user gets a
// toast of its own and isStart and isAccountStart stay as they were, unlike after other failures.
const QString serviceClosed = QStringLiteral("MSG_SERVICE_CLOSED");

// A device call that never throws: none when no answer could be read.
template <class Answer>
QCoro::Task<std::optional<Answer>> answerOf(QCoro::Task<Answer> call)
{
    // An exception from the awaited call surfaces at the co_await, so that has to stand inside the
    // try. Errors not derived from std::exception still pass through.
    try {
        Answer answer = co_await std::move(call);
        co_return answer;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("SambaSdk: no answer: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

} // namespace

SambaSdk::SambaSdk(SambaVariant variant, Services services, QObject* parent)
    : QObject(parent)
    , variant_(variant)
    , services_(std::move(services))
{
}

// Without a repository the name is empty, and the addresses built from it end in their separator.
QString SambaSdk::userName() const
{
    return services_.users != nullptr ? services_.users->uname() : QString();
}

// Without a repository nobody counts as administrator, so startSambaService() and
// stopSambaService() return before sending anything.
bool SambaSdk::isAdministrator() const
{
    return services_.users != nullptr && services_.users->isAdminUser();
}

QString SambaSdk::macUrlOf(const QString& sambaUrl)
{
    QString path = sambaUrl;
    path.replace(QStringLiteral("\\\\"), QStringLiteral("//"));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("smb:") + path;
}

// Control characters such as a line break, and format characters such as a direction override, can
// make the visible text differ from what is pasted. One of them rejects the whole address; nothing
// is stripped. The empty text and the "--" placeholder are rejected too, while spaces are
// accepted.
bool SambaSdk::isShowable(const QString& address)
{
    for (const QChar c : address) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return false;
        }
    }
    return !address.isEmpty() && address != QStringLiteral("--");
}

QString SambaSdk::placeholder() const
{
    return variant_ == SambaVariant::route ? nas_file_manager::t().mine().empty() : QStringLiteral("--");
}

// Two different classes named ErrorExtension are in play: the unqualified one serves the route,
// the one in nas_core the tab. Dropping or adding the qualifier changes the texts a user sees.
QString SambaSdk::errorText(const QString& code) const
{
    return variant_ == SambaVariant::route ? ErrorExtension::getErrorCode(code) : nas_core::ErrorExtension::getErrorCode(code);
}

// The device's address is stored as received and the Mac form derived from it, so the two stay a
// pair. Filtering is left to the pages, which call isShowable() when they show or copy an address.
void SambaSdk::takeAddresses(const QString& sambaUrl)
{
    windowsSambaUrl = sambaUrl;
    macSambaUrl = macUrlOf(sambaUrl);
}

// The wait for getIpAddress() has to come before the two builders, since both read ipAddress_.
// They run whatever the result of that read was, with ipAddress_ as it then stands.
QCoro::Task<> SambaSdk::onInit()
{
    // The ticket lives in the coroutine's frame and is given back when the coroutine ends, on
    // whichever path. isIdle() asks the same counter.
    const ActivityCounter::Ticket busy = activity_.enter();
    // The controller may be destroyed while the coroutine waits. After an await, members may be
    // touched only if this guard still holds.
    const PageGuard alive {this};
    auto reading = getIpAddress();
    co_await std::move(reading);
    if (alive) {
        getMacSambaUrl();
        getWindowsSambaUrl();
    }
}

QCoro::Task<> SambaSdk::getIpAddress()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto reading = answerOf(NasNetwork::getNetworkConfig2());
    const auto answer = co_await std::move(reading);
    if (!alive || !answer.has_value() || !answer->status) {
        co_return;
    }
    // The wired address is preferred; with an empty eth0 address the one of wlan0 is taken. If an
    // accessor throws, the assignment has not happened yet and ipAddress_ keeps its former value.
    try {
        const QString eth0 = answer->data.eth0().ipv4_addr();
        ipAddress_ = !eth0.isEmpty() ? eth0 : answer->data.wlan0().ipv4_addr();
    } catch (const std::exception&) {
        co_return;
    }
    Log::i(QStringLiteral("ipAddress :") + ipAddress_);
}

// Publishes the address as well as returning it. For address H and user U the result is \\H\U.
QString SambaSdk::getWindowsSambaUrl()
{
    windowsSambaUrl = QStringLiteral("\\\\") + ipAddress_ + QLatin1Char('\\') + userName();
    return windowsSambaUrl.value();
}

QString SambaSdk::getMacSambaUrl()
{
    macSambaUrl = QStringLiteral("smb://") + ipAddress_ + QLatin1Char('/') + userName();
    return macSambaUrl.value();
}

// Leaves isStart alone, and in the route variant isAccountStart as well. Callers of that variant
// therefore clear isAccountStart themselves or, as in getSambaStatus(), call this only when it is
// already false.
void SambaSdk::reset()
{
    if (variant_ == SambaVariant::tab) {
        isAccountStart = false;
    }
    windowsSambaUrl = placeholder();
    macSambaUrl = placeholder();
}

QCoro::Task<SambaOutcome> SambaSdk::getSambaStatus()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto reading = answerOf(NasFileSvr::getSambaStatus());
    const auto answer = co_await std::move(reading);
    SambaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    bool serviceOn = false;
    bool accountOn = false;
    QString url;
    bool readable = answer.has_value() && answer->status;
    if (readable) {
        try {
            serviceOn = answer->data.service_start();
            accountOn = answer->data.account_start();
            url = answer->data.samba_url();
        } catch (const std::exception&) {
            readable = false;
        }
    }
    // Without a readable answer the service counts as off, but the account flag and the addresses
    // keep their last values. The outcome has no toast, so the page shows no message.
    if (!readable) {
        isStart = false;
        co_return outcome;
    }
    outcome.ok = true;
    isStart = serviceOn;
    isAccountStart = accountOn;
    // With the service off, the tab replaces the addresses at once. The route keeps them while the
    // account is still on and resets them below when both are off.
    if (serviceOn) {
        takeAddresses(url);
    } else if (variant_ == SambaVariant::tab) {
        windowsSambaUrl = placeholder();
        macSambaUrl = placeholder();
    }
    if (variant_ == SambaVariant::route) {
        // The reminder is for a user who could use the running service but has no account: service
        // on and account off gives true for a member and false for an administrator.
        outcome.remindSetPassword = !isAdministrator() && serviceOn && !accountOn;
        if (!serviceOn && !accountOn) {
            reset();
        }
    }
    Log::i(QStringLiteral("Samba status: on %1, account %2").arg(serviceOn).arg(accountOn));
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::startSambaService()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    SambaOutcome outcome;
    // Returns with ok false and no toast, so a caller without the right sees no message and no
    // request is sent.
    if (!isAdministrator()) {
        co_return outcome;
    }
    auto sending = answerOf(NasFileSvr::startSambaService());
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return outcome;
    }
    if (answer.has_value() && answer->status) {
        outcome.ok = true;
        isStart = true;
        // The tab gets no toast here because startWithPassword() goes on to addSambaAccount(),
        // whose own toast then announces the started service.
        if (variant_ == SambaVariant::route) {
            outcome.toast = nas_file_manager::t().mine().sambaServiceStartSuccess();
            outcome.remindSetPassword = true;
        }
        co_return outcome;
    }
    // A failed start clears the account flag too. A missing answer is handled as an empty error
    // code.
    isStart = false;
    isAccountStart = false;
    const QString code = answer.has_value() ? answer->msg : QString();
    outcome.toast = variant_ == SambaVariant::route ? ErrorExtension::getErrorCode(nasErrorFrom(code)) : errorText(code);
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::stopSambaService()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    SambaOutcome outcome;
    if (!isAdministrator()) {
        co_return outcome;
    }
    auto sending = answerOf(NasFileSvr::stopSambaService());
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return outcome;
    }
    if (answer.has_value() && answer->status) {
        outcome.ok = true;
        // Both flags are cleared here because reset() does not touch isStart, nor isAccountStart
        // in the route variant. A failed stop changes neither, so the switch stays on.
        isStart = false;
        isAccountStart = false;
        reset();
        outcome.toast = nas_file_manager::t().mine().sambaServicesStoppedSuccess();
        Log::i(QStringLiteral("Samba service stopped"));
        co_return outcome;
    }
    const QString code = answer.has_value() ? answer->msg : QString();
    Log::i(QStringLiteral("Samba service not stopped: ") + code);
    outcome.toast = errorText(code);
    co_return outcome;
}

// Shared by adding an account and changing its password. On failure the toast is left empty for
// the caller to fill with its error text, except for the closed service, which brings its toast
// along. isStart is left to the caller as well.
SambaOutcome SambaSdk::takeAccountAnswer(const SdkResponse<QList<SdkSambaDetail>>& answer, const QString& successToast,
    const QString& closedToast)
{
    SambaOutcome outcome;
    if (variant_ == SambaVariant::tab && answer.msg == serviceClosed) {
        outcome.toast = closedToast;
        return outcome;
    }
    // The detail comes as a list of which the first entry is used; the test for an empty list is
    // what makes first() valid below.
    if (!answer.status || answer.data.isEmpty()) {
        return outcome;
    }
    bool accountOn = false;
    QString url;
    try {
        accountOn = answer.data.first().account_start();
        url = answer.data.first().samba_url();
    } catch (const std::exception&) {
        return outcome;
    }
    outcome.ok = true;
    outcome.toast = successToast;
    isAccountStart = accountOn;
    takeAddresses(url);
    Log::i(QStringLiteral("Samba account set: account %1").arg(accountOn));
    return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::addSambaAccount(QString pwd, bool isSetPwd)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    SambaOutcome outcome;
    if (pwd.isEmpty()) {
        co_return outcome;
    }
    // The request has to be made before the parameter is overwritten; the other way round an empty
    // password would be sent. Clearing it before the await means the parameter does not hold the
    // text during the wait.
    auto sending = answerOf(NasFileSvr::addSambaAccount(pwd));
    pwd.fill(QLatin1Char(' '));
    pwd.clear();
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return outcome;
    }
    const auto& mine = nas_file_manager::t().mine();
    // The condition reads as (route or isSetPwd). The tab thus reports a started service when
    // isSetPwd is false and a set password when it is true; the route reports a set password in
    // both cases.
    const QString success = variant_ == SambaVariant::route || isSetPwd ? mine.passwordSetSuccess() : mine.sambaServiceStartSuccess();
    if (answer.has_value()) {
        outcome = takeAccountAnswer(*answer, success, mine.serviceAdminOnly());
        if (outcome.ok) {
            // For a member, a working account also means a service that is on. An administrator's
            // isStart is left to the start, stop and status calls.
            if (!isAdministrator()) {
                isStart = true;
            }
            co_return outcome;
        }
        // The closed-service toast is already in the outcome; going on would replace it with an
        // error text and clear the flags.
        if (variant_ == SambaVariant::tab && answer->msg == serviceClosed) {
            co_return outcome;
        }
    }
    if (!isAdministrator()) {
        isStart = false;
    }
    isAccountStart = false;
    outcome.toast = errorText(answer.has_value() ? answer->msg : QString());
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::updateSambaPassword(QString pwd)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    SambaOutcome outcome;
    if (pwd.isEmpty()) {
        co_return outcome;
    }
    auto sending = answerOf(NasFileSvr::updateSambaPassword(pwd));
    pwd.fill(QLatin1Char(' '));
    pwd.clear();
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return outcome;
    }
    const auto& mine = nas_file_manager::t().mine();
    if (answer.has_value()) {
        outcome = takeAccountAnswer(*answer, mine.passwordChangedSuccess(), mine.sambaServiceCloseUpdatePwdFailed());
        if (outcome.ok || (variant_ == SambaVariant::tab && answer->msg == serviceClosed)) {
            co_return outcome;
        }
    }
    // Other failures clear the account flag, after which the pages' password button offers to set
    // a password and calls addSambaAccount(). isStart is not changed.
    isAccountStart = false;
    outcome.toast = errorText(answer.has_value() ? answer->msg : QString());
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::delSambaAccount()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto sending = answerOf(NasFileSvr::delSambaAccount());
    const auto answer = co_await std::move(sending);
    SambaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    if (answer.has_value() && answer->status) {
        outcome.ok = true;
        // The route's switch shows isStart, so that has to go off here. The tab's switch shows a
        // member's isAccountStart, which reset() clears, and isStart stays because the service
        // itself was not stopped.
        if (variant_ == SambaVariant::route) {
            isStart = false;
            isAccountStart = false;
        }
        reset();
        outcome.toast = nas_file_manager::t().mine().sambaAccountDeleted();
        co_return outcome;
    }
    outcome.toast = errorText(answer.has_value() ? answer->msg : QString());
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::startWithPassword(QString pwd)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto starting = startSambaService();
    SambaOutcome started = co_await std::move(starting);
    // The guard comes first so that isStart is not read from a destroyed controller. If the start
    // failed, its outcome goes back unchanged and the password is not sent; otherwise the page
    // gets the outcome of adding the account.
    if (!alive || !started.ok || !isStart.value()) {
        pwd.fill(QLatin1Char(' '));
        co_return started;
    }
    auto adding = addSambaAccount(std::move(pwd), false);
    SambaOutcome added = co_await std::move(adding);
    co_return added;
}

QCoro::Task<> SambaSdk::getTimeMachine()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto reading = answerOf(NasFileSvr::getTimeMachine());
    const auto answer = co_await std::move(reading);
    if (!alive || !answer.has_value() || !answer->status) {
        co_return;
    }
    try {
        const SdkTimeMachine& record = answer->data;
        const QString unit = record.sizeUnit();
        const bool enabled = record.isTimeMachineEnable();
        // A size of -1 stands for no limit: -1 gives isSizeLimited false, 500 gives true.
        const bool limited = record.size() != -1;
        timeMachine_ = record;
        sizeUnit = unit;
        isTimeMachineEnable = enabled;
        isSizeLimited = limited;
    } catch (const std::exception&) {
        co_return;
    }
}

QCoro::Task<SambaOutcome> SambaSdk::startTimeMachine(QString size, QString unit, QString dir)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    auto sending = answerOf(NasFileSvr::setOperation(QStringLiteral("open"), size, unit, dir, 0));
    const auto answer = co_await std::move(sending);
    SambaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    outcome.ok = answer.has_value() && answer->status;
    // A failed start also sets the flag to false, whatever it was before.
    isTimeMachineEnable = outcome.ok;
    if (!outcome.ok) {
        outcome.toast = nas_core::ErrorExtension::getErrorCode(answer.has_value() ? answer->msg : QString());
    }
    // The record is read again after success and failure alike. This is not awaited: the outcome
    // returns first, and the observable values follow when the device answers.
    auto rereading = getTimeMachine();
    Q_UNUSED(rereading);
    co_return outcome;
}

QCoro::Task<SambaOutcome> SambaSdk::stopTimeMachine()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    // The storage type comes from the last record read; with no record, or one whose field cannot
    // be read, 0 is sent.
    qint64 storageType = 0;
    try {
        storageType = timeMachine_.has_value() ? timeMachine_->storageType() : 0;
    } catch (const std::exception&) {
        storageType = 0;
    }
    auto sending = answerOf(NasFileSvr::setOperation(QStringLiteral("close"), QStringLiteral("-1"), QString(), QString(), storageType));
    const auto answer = co_await std::move(sending);
    SambaOutcome outcome;
    if (!alive) {
        co_return outcome;
    }
    outcome.ok = answer.has_value() && answer->status;
    if (outcome.ok) {
        isTimeMachineEnable = false;
    } else {
        // A failed close says why (the switch stays on).
        outcome.toast = nas_core::ErrorExtension::getErrorCode(answer.has_value() ? answer->msg : QString());
    }
    auto rereading = getTimeMachine();
    Q_UNUSED(rereading);
    co_return outcome;
}
