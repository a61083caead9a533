/*
 * Takes a 139 account from sign-in to a library source by asking the device through NasCloud and
 * NasPoster and keeping the answers in observable state. authorLogin opens the sign-in page and
 * leaves its uuid waiting in the hub. panInit takes a uuid, binds, then runs getUserInfo,
 * cleanPanAndRefreshData and getPanList in that order, because the cleaning needs the account just
 * read. confirm uses the folder left by choose, reads the account again and starts a scrape.
 * Members are used after a co_await only once a PageGuard has been tested, since the objects may
 * be gone by then.
 */
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"

#include "app/pages/poster/poster_sdk.h"
#include "app/util/system_open.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/cloud/nas_cloud.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"

namespace {

const QString kPanType = QString::fromLatin1(PosterMobileCloudSdk::panType);
// These two messages say something definite about the account; getUserInfo treats any other failed
// answer as a plain failure.
const QString kNeedLogin = QStringLiteral("MSG_PAN_NEED_LOGIN");
const QString kAccessExpired = QStringLiteral("INVALID_THIRD_PARTY_ACCESS");

} // namespace

PosterMobileCloudSdk::PosterMobileCloudSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

std::shared_ptr<PosterMobileCloudSdk> PosterMobileCloudSdk::findOrRegister(ControllerRegistry& registry)
{
    if (auto existing = registry.find<PosterMobileCloudSdk>()) {
        return existing;
    }
    return registry.put(std::make_shared<PosterMobileCloudSdk>(Services {PosterWallSdk::findOrRegister(registry), nullptr, {}}));
}

CloudSignInHub& PosterMobileCloudSdk::hub() const
{
    return services_.hub != nullptr ? *services_.hub : CloudSignInHub::instance();
}

// Changes only what the answer settles. Success replaces the account and both flags. A needed
// login clears both flags but keeps the old userInfo_, so callers check isBound or the returned
// state before using the account. An unrecognised failure changes nothing.
QCoro::Task<PosterMobileCloudSdk::UserState> PosterMobileCloudSdk::getUserInfo()
{
    const PageGuard alive {this};
    auto asking = NasCloud::getUserInfo(kPanType);
    const auto answer = co_await std::move(asking);
    if (!alive) {
        co_return UserState::failed;
    }
    if (answer.status) {
        userInfo_ = answer.data;
        isExpired = false;
        isBound = true;
        Log::i(QStringLiteral("139 cloud: an account is bound"));
        co_return UserState::bound;
    }
    if (answer.msg == kNeedLogin) {
        isExpired = false;
        isBound = false;
        Log::i(QStringLiteral("139 cloud: not authorised"));
        co_return UserState::unbound;
    }
    // Expiry leaves isBound as it was, so an account bound earlier then has both flags set.
    if (answer.msg == kAccessExpired) {
        isExpired = true;
        Log::i(QStringLiteral("139 cloud: the authorisation expired"));
        co_return UserState::expired;
    }
    Log::i(QStringLiteral("139 cloud: account not read: %1").arg(ErrorExtension::getErrorCode(answer.msg)));
    co_return UserState::failed;
}

QCoro::Task<> PosterMobileCloudSdk::getPanList()
{
    const PageGuard alive {this};
    auto asking = NasCloud::getBoundPanList();
    const auto answer = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // A failed answer keeps the drives of the last good one.
    if (!answer.status) {
        Log::i(QStringLiteral("139 cloud: bound drives not read: %1").arg(ErrorExtension::getErrorCode(answer.msg)));
        co_return;
    }
    QList<SdkPosterPanList> drives;
    for (const SdkPosterPanList& drive : answer.data) {
        // Case is ignored here: both "Mobile139" and "mobile139" pass.
        if (drive.panType().toLower() == QLatin1String("mobile139")) {
            drives.append(drive);
        }
    }
    panList.assign(std::move(drives));
}

// signingIn_ covers only the request for the page's address, not the time the user spends in the
// browser, so a new sign-in can start as soon as this call has returned.
QCoro::Task<PosterMobileCloudSdk::SignIn> PosterMobileCloudSdk::authorLogin()
{
    if (signingIn_) {
        co_return SignIn {SignInOutcome::busy, {}};
    }
    const PageGuard alive {this};
    signingIn_ = true;
    auto asking = NasCloud::getLoginUrl(kPanType);
    const auto answer = co_await std::move(asking);
    if (!alive) {
        co_return SignIn {SignInOutcome::failed, {}};
    }
    signingIn_ = false;
    if (!answer.status) {
        Log::e(QStringLiteral("139 cloud: no sign-in page: %1").arg(answer.msg));
        SignIn failed {SignInOutcome::failed, ErrorExtension::getErrorCode(answer.msg)};
        co_return failed;
    }
    const QUrl page(answer.data.loginUrl());
    // Tested before the hub is told, so a refused address leaves no sign-in waiting.
    if (!CloudSignInHub::mayOpen(page, CloudSignInHub::loopbackSignInAllowed())) {
        Log::e(QStringLiteral("139 cloud: sign-in page refused: not https"));
        co_return SignIn {SignInOutcome::refusedAddress, ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_PARAMETER"))};
    }
    // Registered before the browser opens, so a link that comes back at once already finds its
    // sign-in expected.
    hub().expect(EnumCloudPlatform::mobile139, page, answer.data.uuid());
    const bool opened = services_.openUrl ? services_.openUrl(page) : SystemOpen::openUrl(page);
    if (!opened) {
        Log::e(QStringLiteral("Could not launch url"));
        co_return SignIn {SignInOutcome::notOpened, {}};
    }
    co_return SignIn {SignInOutcome::opened, {}};
}

// The result tells only whether the binding succeeded: a later failure to read the account or the
// drives still gives true.
QCoro::Task<bool> PosterMobileCloudSdk::panInit(QString uuid)
{
    if (uuid.isEmpty()) {
        Log::i(QStringLiteral("139 cloud: no sign-in was started"));
        co_return false;
    }
    const PageGuard alive {this, services_.wall.get()};
    auto binding = NasCloud::panInit(kPanType, PanInitCredentials {{}, uuid});
    // This coroutine keeps no copy of the uuid while it waits.
    uuid.clear();
    const auto answer = co_await std::move(binding);
    if (!alive) {
        co_return false;
    }
    if (!answer.status) {
        Log::e(QStringLiteral("139 cloud: binding refused: %1").arg(ErrorExtension::getErrorCode(answer.msg)));
        co_return false;
    }
    auto reading = getUserInfo();
    const UserState state = co_await std::move(reading);
    if (!alive) {
        co_return false;
    }
    // userInfo_ counts only after a bound answer. If account A was stored, B has just been bound
    // and the read failed, passing A would remove B's sources; the empty string removes none.
    const QString account = state == UserState::bound ? userInfo_.msisdn() : QString();
    auto cleaning = cleanPanAndRefreshData(account);
    co_await std::move(cleaning);
    if (!alive) {
        co_return false;
    }
    auto listing = getPanList();
    co_await std::move(listing);
    Log::i(QStringLiteral("139 cloud: bound"));
    co_return true;
}

// Loads the source list first, so the comparison runs on what the library holds now.
QCoro::Task<> PosterMobileCloudSdk::cleanPanAndRefreshData(QString keptAccount)
{
    const PageGuard alive {this, services_.wall.get()};
    PosterWallSdk* wall = services_.wall.get();
    auto loading = wall->getScrapeList();
    co_await std::move(loading);
    if (!alive) {
        co_return;
    }
    QList<qint64> others;
    if (!keptAccount.isEmpty()) {
        for (const SdkScrapeListData& source : wall->scrapeList) {
            // With account B kept, a 139 source of A with task id 7 is collected; B's own sources,
            // other storage types and negative task ids are passed over.
            if (source.storageType() == kPanType && source.storageUser() != keptAccount && source.taskId() >= 0) {
                others.append(source.taskId());
            }
        }
    } else {
        Log::i(QStringLiteral("139 cloud: the bound account is unknown; no source removed"));
    }
    if (!others.isEmpty()) {
        auto removing = NasPoster::removeScrape(others);
        const auto removed = co_await std::move(removing);
        if (!alive) {
            co_return;
        }
        if (removed.status) {
            Log::i(QStringLiteral("139 cloud: %1 sources of another account removed").arg(others.size()));
            // Both reloads are started without being awaited and run on by themselves;
            // refreshPoster has its own guard.
            auto refreshing = refreshPoster();
            (void)refreshing;
            auto reloading = wall->getScrapeList();
            (void)reloading;
        } else {
            Log::i(QStringLiteral("139 cloud: removing sources failed: %1").arg(ErrorExtension::getErrorCode(removed.msg)));
        }
    }
    // Reached whether sources were removed, none had to be, or the removal failed.
    auto checking = NasPoster::checkScrape();
    co_await std::move(checking);
}

// Loads one list after another and tests the guard between them, because each next call uses the
// wall again.
QCoro::Task<> PosterMobileCloudSdk::refreshPoster()
{
    const PageGuard alive {this, services_.wall.get()};
    PosterWallSdk* wall = services_.wall.get();
    auto watching = wall->getWatchingRecordList();
    co_await std::move(watching);
    if (!alive) {
        co_return;
    }
    auto tags = wall->getContentTagList();
    co_await std::move(tags);
    if (!alive) {
        co_return;
    }
    auto recent = wall->getRecentAddFileList();
    co_await std::move(recent);
    if (!alive) {
        co_return;
    }
    auto favourites = wall->getFavoriteFilmList();
    co_await std::move(favourites);
    if (!alive) {
        co_return;
    }
    auto recommended = wall->getRecommendFilmList();
    co_await std::move(recommended);
    if (!alive) {
        co_return;
    }
    auto checking = NasPoster::checkScrape();
    co_await std::move(checking);
}

// An empty id is ignored and the earlier choice stays, so choosing cannot clear the selection.
void PosterMobileCloudSdk::choose(const QString& fsId, const QString& name)
{
    if (fsId.isEmpty()) {
        return;
    }
    selectedFolderId = fsId;
    selectedFolderName = name;
}

// confirming_ spans all the waits below, and each return after it is set clears it, except where
// the object is already gone.
QCoro::Task<PosterMobileCloudSdk::Confirm> PosterMobileCloudSdk::confirm()
{
    if (selectedFolderId.value().isEmpty()) {
        co_return Confirm {ConfirmOutcome::noSelection, {}};
    }
    if (confirming_) {
        co_return Confirm {ConfirmOutcome::busy, {}};
    }
    const PageGuard alive {this, services_.wall.get()};
    confirming_ = true;
    // The returned state is not used: the test below goes by userInfo_ and isBound, which a failed
    // read leaves at their last known values.
    auto reading = getUserInfo();
    co_await std::move(reading);
    if (!alive) {
        co_return Confirm {ConfirmOutcome::refused, {}};
    }
    const QString account = userInfo_.msisdn();
    if (account.isEmpty() || !isBound.value()) {
        confirming_ = false;
        co_return Confirm {ConfirmOutcome::expiredLogin, {}};
    }
    // The language comes from the strategy model, so a model without its merged map is loaded
    // first; with no model at all "CN" is sent.
    if (const auto strategy = services_.wall->strategyModel(); strategy != nullptr && !strategy->mergedMap()) {
        auto loading = strategy->loadData();
        co_await std::move(loading);
        if (!alive) {
            co_return Confirm {ConfirmOutcome::refused, {}};
        }
    }
    const QString language = services_.wall->strategyModel() != nullptr
        ? services_.wall->strategyModel()->movieWallLanguage()
        : QStringLiteral("CN");
    // The folder is read only now, after the waits, so a choice made in the meantime is the one
    // sent.
    auto sending = NasPoster::startScrape(selectedFolderId.value(), kPanType, language, account, selectedFolderName);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return Confirm {ConfirmOutcome::refused, {}};
    }
    confirming_ = false;
    if (!answer.status) {
        Confirm refused {ConfirmOutcome::refused, ErrorExtension::getErrorCode(answer.msg)};
        co_return refused;
    }
    // Not awaited: the caller gets its outcome at once and the source list follows.
    auto reloading = services_.wall->getScrapeList();
    (void)reloading;
    co_return Confirm {ConfirmOutcome::added, {}};
}
