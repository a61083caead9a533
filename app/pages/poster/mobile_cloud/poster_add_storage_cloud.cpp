/*
 * Holds the dialog's state around two asynchronous SDK calls: a sign-in, and the binding of the
 * secret that comes back through the hub. A secret is accepted only between open() and close().
 * Both coroutines raise the busy flag while they wait, and afterwards check that this object still
 * exists before touching it. The sign-in answers through its returned Row, the binding through
 * signals.
 */
#include "app/pages/poster/mobile_cloud/poster_add_storage_cloud.h"

#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/state/page_guard.h"

PosterAddStorageCloud::PosterAddStorageCloud(std::shared_ptr<PosterMobileCloudSdk> sdk, QObject* parent)
    : QObject(parent)
    , sdk_(std::move(sdk))
{
}

PosterAddStorageCloud::~PosterAddStorageCloud()
{
    close();
}

void PosterAddStorageCloud::open()
{
    // A second open would connect to the hub again, and one returned secret would then be bound
    // twice.
    if (open_) {
        return;
    }
    open_ = true;
    // A QCoro task starts at once and runs on after its handle is dropped, so opening the dialog
    // does not wait for the account.
    auto reading = sdk_->getUserInfo();
    (void)reading;
    sdk_->pathMaps.set(QMap<QString, QString>());
    linkConnection_ = connect(&sdk_->hub(), &CloudSignInHub::signInReturned, this,
        [this](EnumCloudPlatform drive, const QString& secret) {
            if (drive != EnumCloudPlatform::mobile139 || !open_) {
                return;
            }
            // This sign-in has come back, so a later close() has nothing left to cancel.
            startedSignIn_ = false;
            auto binding = bindWith(secret);
            (void)binding;
        });
}

void PosterAddStorageCloud::close()
{
    if (!open_) {
        return;
    }
    open_ = false;
    disconnect(linkConnection_);
    if (startedSignIn_) {
        sdk_->hub().cancel();
        startedSignIn_ = false;
    }
    // A binding may still be waiting at this point. Its own setBusy(false) then finds the flag
    // already down and emits nothing.
    setBusy(false);
}

QCoro::Task<PosterAddStorageCloud::Row> PosterAddStorageCloud::chooseMobileCloud()
{
    if (busy_) {
        co_return Row {RowOutcome::busy, {}};
    }
    CloudPlatform::setPlatform(EnumCloudPlatform::mobile139);
    // Both conditions count: an account that is bound but expired goes on to the sign-in below.
    if (sdk_->isBound.value() && !sdk_->isExpired.value()) {
        sdk_->pathMaps.set(QMap<QString, QString>());
        co_return Row {RowOutcome::openBrowser, {}};
    }
    const PageGuard alive {this};
    setBusy(true);
    auto signing = sdk_->reauthorizeLogin();
    const PosterMobileCloudSdk::SignIn signIn = co_await std::move(signing);
    if (!alive) {
        co_return Row {RowOutcome::busy, {}};
    }
    setBusy(false);
    switch (signIn.outcome) {
    case PosterMobileCloudSdk::SignInOutcome::opened:
        startedSignIn_ = open_;
        co_return Row {RowOutcome::signInOpened, {}};
    case PosterMobileCloudSdk::SignInOutcome::notOpened:
        startedSignIn_ = open_;
        co_return Row {RowOutcome::signInWaiting, {}};
    case PosterMobileCloudSdk::SignInOutcome::busy:
        co_return Row {RowOutcome::busy, {}};
    case PosterMobileCloudSdk::SignInOutcome::refusedAddress:
    case PosterMobileCloudSdk::SignInOutcome::failed:
        break;
    }
    Row refused {RowOutcome::refused, signIn.message};
    co_return refused;
}

QCoro::Task<> PosterAddStorageCloud::bindWith(QString uuid)
{
    const PageGuard alive {this};
    setBusy(true);
    auto binding = sdk_->panInit(uuid);
    uuid.clear();
    const bool bound = co_await std::move(binding);
    if (!alive) {
        co_return;
    }
    setBusy(false);
    // The object can outlive close(), so a binding that finishes late must neither open the
    // browser nor report a failure.
    if (!open_) {
        co_return;
    }
    if (bound) {
        sdk_->pathMaps.set(QMap<QString, QString>());
        Q_EMIT browserWanted();
    } else {
        Q_EMIT bindingFailed();
    }
}

void PosterAddStorageCloud::setBusy(bool busy)
{
    // Only a real change is emitted, so the loading overlay gets one show and one dismissal for
    // each busy period.
    if (busy_ != busy) {
        busy_ = busy;
        Q_EMIT busyChanged(busy);
    }
}
