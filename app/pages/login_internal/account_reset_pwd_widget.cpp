/*
 * Shows the devices of a local scan as cards and turns a tap on a card into the step that
 * LoginInternalRules picks for that device. The constructor makes the scan object, registers it if
 * the page has a registry, builds the list view on it and only then starts the scan. Router,
 * registry and dialogs come from the page context; the first two may be null, and each use copes
 * with that. The reset controller is shared with the dialogs opened from here.
 */
#include "app/pages/login_internal/account_reset_pwd_widget.h"

#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "app/pages/login_internal/lan_device_card.h"
#include "app/pages/login_internal/lan_device_list_view.h"
#include "app/pages/login_internal/lan_device_model.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "app/pages/nas_list/admin_phone_dialog.h"
#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QVBoxLayout>

AccountResetPwdWidget::AccountResetPwdWidget(const RouteContext& context, Toast toast, QWidget* parent)
    : QWidget(parent)
    , resets_(std::make_shared<PasswordResetController>(LoginSdk::defaultServices()))
    , context_(context.page())
    , toast_(toast ? std::move(toast) : Toast([](const QString& text, std::chrono::milliseconds time) {
        showQueuedToast(text, time);
    }))
{
    setObjectName(QStringLiteral("accountResetPwdWidget"));
    auto made = std::make_shared<InternalScanSdk>();
    // Without a registry the widget and its view work on an unregistered scan object.
    scan_ = context_.controllers != nullptr ? context_.controllers->put(std::move(made)) : std::move(made);

    LanDeviceListView::Options options;
    // The options hold lambdas that capture this, so the view must not outlive the page; as its
    // child it does not.
    options.makeCard = [this](const LanDeviceRow& row) { return makeCard(row.device); };
    options.onClose = [this] {
        if (context_.router != nullptr) {
            context_.router->back();
        }
    };
    options.registerHint = false;
    view_ = new LanDeviceListView(scan_, std::move(options), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view_);
    // Not awaited; the scan ends by itself and goes on when the page closes.
    scan_->findDevice();
}

AccountResetPwdWidget::~AccountResetPwdWidget() = default;

// The widget is made without a parent, so whoever calls the factory has to take ownership. It also
// gets no toast function and therefore uses the queued toast.
PageFactory AccountResetPwdWidget::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new AccountResetPwdWidget(context); };
}

// The device is captured by value because the row it comes from need not outlive this call; a tap
// acts on the record as it was when the card was made.
QWidget* AccountResetPwdWidget::makeCard(const SdkDeviceInfo& device)
{
    LanDeviceCard::Look look;
    look.buttonText = nas_file_manager::t().login().resetPassword();
    look.greyAddress = true;
    // The card is the page's grandchild: its button calls only while the page lives.
    return new LanDeviceCard(device, look, [this, device] { onTap(device); });
}

void AccountResetPwdWidget::onTap(const SdkDeviceInfo& device)
{
    const LoginInternalRules::ResetTap tap = LoginInternalRules::resetTapOf(device);
    switch (tap.kind) {
    case LoginInternalRules::ResetTap::Kind::nothing:
        return;
    case LoginInternalRules::ResetTap::Kind::toast: {
        // A key with no text in the language table is shown as it stands.
        const QString text = nas_file_manager::t()[tap.toastKey].text().value_or(tap.toastKey);
        // A rule that gives 3 seconds shows the toast for 3000 ms; one that gives 0 falls back to
        // the default 1500 ms.
        toast_(text, tap.toastSeconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(tap.toastSeconds))
                                          : defaultToastTime);
        return;
    }
    case LoginInternalRules::ResetTap::Kind::resetDialog: {
        ControllerRegistry& registry = context_.controllers != nullptr ? *context_.controllers : ControllerRegistry::global();
        // The callback gets its own copy of the toast function instead of this, so it stays usable
        // if the dialog outlasts the page.
        const Toast toast = toast_;
        DialogUserAccountResetPwd::Target target;
        target.sn = device.nasSN;
        DialogUserAccountResetPwd::show(context_.dialogs, std::move(target), registry, resets_,
            [toast](const QString& text) { toast(text, defaultToastTime); });
        return;
    }
    case LoginInternalRules::ResetTap::Kind::adminNotice:
        showAdminPhoneDialog(context_.dialogs);
        return;
    }
}
