/*
 * Lets the user pick a device found on the local network and hands it back to the page that opened
 * this one. The constructor sets up the scan, puts the list view on it and then starts the search.
 * Both ways out go through close(): a card's button answers with a map describing the device,
 * closing the list with an invalid QVariant, so the opener can tell them apart.
 */
#include "app/pages/login_internal/login_internal_scan_page.h"

#include "app/pages/login_internal/internal_scan_sdk.h"
#include "app/pages/login_internal/lan_device_card.h"
#include "app/pages/login_internal/lan_device_list_view.h"
#include "app/pages/login_internal/lan_device_model.h"
#include "nas_core/state/controller_registry.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QVBoxLayout>

LoginInternalScanPage::LoginInternalScanPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , router_(context.router)
{
    setObjectName(QStringLiteral("loginInternalScanPage"));
    auto made = std::make_shared<InternalScanSdk>();
    // With a registry, the page uses the pointer that put() returns; without one it holds the scan
    // by itself.
    scan_ = context.controllers != nullptr ? context.controllers->put(std::move(made)) : std::move(made);

    LanDeviceListView::Options options;
    options.makeCard = [this](const LanDeviceRow& row) { return makeCard(row); };
    options.onClose = [this] { close(QVariant()); };
    view_ = new LanDeviceListView(scan_, std::move(options), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view_);
    // Started last, so the view is already in place when the search begins.
    scan_->findDevice();
}

LoginInternalScanPage::~LoginInternalScanPage() = default;

PageFactory LoginInternalScanPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new LoginInternalScanPage(context); };
}

// The keys must stay the same as those LoginInternalPage::applyScanResult() reads; a key changed
// on one side only would arrive there as an empty text.
QVariantMap LoginInternalScanPage::answerOf(const SdkDeviceInfo& device)
{
    return QVariantMap {
        {QStringLiteral("addr"), device.addr},
        {QStringLiteral("nasSn"), device.nasSN},
        {QStringLiteral("phone"), device.adminPhone},
        {QStringLiteral("email"), device.adminEmail},
        {QStringLiteral("username"), device.adminUsername},
    };
}

QString LoginInternalScanPage::bodyName() const
{
    return view_->bodyName();
}

QWidget* LoginInternalScanPage::makeCard(const LanDeviceRow& row)
{
    LanDeviceCard::Look look;
    look.buttonText = nas_file_manager::t().login().loginNow();
    look.notConfirmed = row.notConfirmed;
    // Built now and captured by value, because `row` is only a reference passed in for this call,
    // while the button may be pressed much later.
    const QVariantMap answer = answerOf(row.device);
    // The card is the page's grandchild: its button calls only while the page lives.
    return new LanDeviceCard(row.device, look, [this, answer] { close(answer); });
}

void LoginInternalScanPage::close(const QVariant& answer)
{
    if (router_ != nullptr) {
        router_->back(answer);
    }
}
