/*
 * Puts the two dialogs on the page's dialog host and connects their signals to closing, toasts and
 * each other. The browser is reached in two ways: at once when the tapped row finds a bound
 * account, or later through browserWanted when a sign-in has returned and been bound. The dialogs
 * hold no reference to the host; they emit wishes, and the lambdas here carry them out.
 */
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_dialogs.h"

#include "app/pages/cloud/cloud_scheme_links.h"
#include "app/pages/poster/mobile_cloud/dialog_add_storage_cloud_widget.h"
#include "app/pages/poster/mobile_cloud/poster_add_storage_cloud.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_page.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/page_guard.h"

#include <QPointer>

namespace PosterMobileCloudDialogs {

namespace {

void toast(DialogHost* host, const QString& text)
{
    // A missing host or an empty text is dropped quietly, so callers can pass on a message without
    // checking it first.
    if (host != nullptr && !text.isEmpty()) {
        host->toasts()->enqueue(text);
    }
}

} // namespace

void openBrowser(const PageContext& context, std::shared_ptr<PosterMobileCloudSdk> sdk, QString startFolder)
{
    DialogHost* host = context.dialogs;
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    host->show(PosterMobileCloudPage::tag, [host, sdk, startFolder] {
        auto* browser = new PosterMobileCloudPage(sdk, host, startFolder);
        QObject::connect(browser, &PosterMobileCloudPage::closeWanted, browser, [host] { host->close(PosterMobileCloudPage::tag); });
        QObject::connect(browser, &PosterMobileCloudPage::toastWanted, browser, [host](const QString& text) { toast(host, text); });
        // The folder has been added, so the dialog underneath has done its work and closes along
        // with the browser.
        QObject::connect(browser, &PosterMobileCloudPage::added, browser, [host] {
            host->close(PosterMobileCloudPage::tag);
            host->close(DialogAddStorageCloudWidget::tag);
        });
        return browser;
    }, options);
}

void openAddStorageCloud(const PageContext& context, std::shared_ptr<PosterMobileCloudSdk> sdk)
{
    DialogHost* host = context.dialogs;
    if (host == nullptr || sdk == nullptr) {
        return;
    }
    // Runs before the dialog is shown, so that the hub is wired by the time the controller starts
    // listening in open().
    CloudSchemeLinks::wireApplicationHub();
    DialogOptions options;
    options.keepSingle = true;
    host->show(DialogAddStorageCloudWidget::tag, [context, host, sdk] {
        auto* controller = new PosterAddStorageCloud(sdk);
        auto* dialog = new DialogAddStorageCloudWidget(*controller, host);
        // The dialog needs the controller in its constructor, so the controller is made first and
        // gets its parent afterwards. From here on the dialog deletes it, and its destructor
        // closes it.
        controller->setParent(dialog);
        controller->open();
        QObject::connect(controller, &PosterAddStorageCloud::busyChanged, dialog, [](bool busy) {
            if (busy) {
                DialogUtil::showCustomLoadingDialog(QString());
            } else {
                DialogUtil::dismissCustomLoadingDialog();
            }
        });
        QObject::connect(controller, &PosterAddStorageCloud::browserWanted, dialog,
            [context, sdk] { openBrowser(context, sdk); });
        QObject::connect(dialog, &DialogAddStorageCloudWidget::closeClicked, dialog, [host] {
            host->close(DialogAddStorageCloudWidget::tag, QVariant(true));
        });
        QObject::connect(dialog, &DialogAddStorageCloudWidget::mobileChosen, dialog, [context, host, sdk, controller] {
            // The coroutine takes everything as parameters and captures nothing. Parameters are
            // copied into the coroutine's frame, while captures would live in this temporary
            // closure, which is gone once the coroutine has suspended and the slot has returned.
            [](PageContext where, DialogHost* overlay, std::shared_ptr<PosterMobileCloudSdk> cloud,
                PosterAddStorageCloud* rules) -> QCoro::Task<> {
                // The controller goes with the dialog, so this also tells whether the dialog was
                // closed during the wait; no browser or toast should follow then.
                const PageGuard alive {rules};
                auto choosing = rules->chooseMobileCloud();
                const PosterAddStorageCloud::Row row = co_await std::move(choosing);
                if (!alive) {
                    co_return;
                }
                // The other outcomes need nothing here: an opened or awaited sign-in continues
                // through the hub, and busy means that an earlier tap is still being handled.
                if (row.outcome == PosterAddStorageCloud::RowOutcome::openBrowser) {
                    openBrowser(where, cloud);
                } else if (row.outcome == PosterAddStorageCloud::RowOutcome::refused) {
                    toast(overlay, row.message);
                }
            }(context, host, sdk, controller);
        });
        return dialog;
    }, options);
}

} // namespace PosterMobileCloudDialogs
