/*
 * Assembles the network page and ties it to a NetworkSdk, which may be null. Changes of the
 * controller's observables lead to follow(), which recomputes visibility and the Wi-Fi card from
 * current state instead of tracking single changes. User choices go the other way: the selector
 * calls chooseMode(), which asks for confirmation before it starts the switch. Show and hide
 * events turn the poll on and off, while the first read starts in the constructor. Messages end in
 * toast(), and retranslate() finishes with follow() so that texts and visibility stay in step.
 */
#include "app/pages/setting/network/network_setting_page.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/network/network_bond6_help_widget.h"
#include "app/pages/setting/network/network_port_card.h"
#include "app/pages/setting/network/network_sdk.h"
#include "app/pages/setting/network/switch_network_mode_widget.h"
#include "app/pages/setting/network/wired_network_list_widget.h"
#include "app/pages/setting/widgets/container_border_radius_widget.h"
#include "app/pages/setting/widgets/see_through_min_size.h"
#include "app/pages/setting/widgets/see_through_scroll.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_core/widgets/min_size.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/server/server_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The sdk parameter is moved from, so the child widgets are given sdk_.get(). That works only
// while sdk_ is declared before selector_ and wired_ in the class, since members are initialised
// in declaration order.
NetworkSettingPage::NetworkSettingPage(const PageContext& context, std::shared_ptr<NetworkSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , sdk_(std::move(sdk))
    , title_(new QLabel(this))
    , help_(new QToolButton(this))
    , modeLabel_(new QLabel(this))
    , selector_(new SwitchNetworkModeWidget(sdk_.get(), this))
    , loading_(new QWidget(this))
    , content_(new QWidget(this))
    , wired_(new WiredNetworkListWidget(sdk_.get(), content_))
    , wifiHeading_(new QLabel(content_))
    , wifi_(new NetworkPortCard(NetworkPortCard::Kind::wifi, content_))
{
    setObjectName(QStringLiteral("networkSettingPage"));
    const NasPalette& palette = NasPalette::current();
    // At least 950 by 850, scrolling inside a smaller frame instead of stretching the window.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(cssColor(palette.heading)));
    header->addWidget(title_);
    help_->setObjectName(QStringLiteral("bond6HelpIcon"));
    help_->setAutoRaise(true);
    help_->setCursor(Qt::PointingHandCursor);
    help_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("mine/icon_net_mode_tip"), QSize(16, 16), devicePixelRatioF())));
    header->addWidget(help_);
    header->addStretch(1);
    modeLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(palette.text)));
    header->addWidget(modeLabel_);
    header->addWidget(selector_);
    column->addLayout(header);

    auto* spinnerBox = new QVBoxLayout(loading_);
    spinnerBox->addStretch(1);
    spinnerBox->addWidget(new CircularSpinner(loading_), 0, Qt::AlignCenter);
    spinnerBox->addStretch(1);
    column->addWidget(loading_, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(16);
    contentColumn->addWidget(wired_);
    // Copies the title's style, so the title has to be styled before this line.
    wifiHeading_->setStyleSheet(title_->styleSheet());
    contentColumn->addWidget(wifiHeading_);
    contentColumn->addWidget(wifi_);
    contentColumn->addStretch(1);
    scroll->setWidget(content_);
    seeThrough(*scroll);
    column->addWidget(scroll, 1);
    // From here on content_ means the scroll area, so follow() hides the whole area while loading.
    // The inner widget has to be laid out and handed over before this reassignment.
    content_ = scroll;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* minSize = new MinSize(body, 950, 850);
    seeThrough(*minSize);
    // On the white page frame, as the other settings pages.
    outer->addWidget(new ContainerBorderRadiusWidget(minSize, this));

    connect(help_, &QToolButton::clicked, this, &NetworkSettingPage::showBond6Help);
    connect(selector_, &SwitchNetworkModeWidget::modeChosen, this, &NetworkSettingPage::chooseMode);
    if (sdk_ != nullptr) {
        // These values, along with isLoading, are what follow() reads. wiredList is absent because
        // follow() makes no use of it.
        for (Observable* value : std::initializer_list<Observable*> {&sdk_->orderNormal, &sdk_->isLoading, &sdk_->wlanInfo, &sdk_->isSwitching}) {
            connect(value, &Observable::changed, this, &NetworkSettingPage::follow);
        }
        connect(sdk_.get(), &NetworkSdk::readFailed, this, &NetworkSettingPage::toast);
        // A switch that reached the device needs no message, so only the refused and timed-out
        // ends raise a toast.
        connect(sdk_.get(), &NetworkSdk::switchEnded, this, [this](NetworkSdk::SwitchEnd end) {
            const auto& mine = nas_file_manager::t().mine();
            if (end == NetworkSdk::SwitchEnd::refused) {
                toast(mine.switchFailed());
            } else if (end == NetworkSdk::SwitchEnd::timedOut) {
                toast(mine.switchDeviceNotFound());
            }
        });
        // Hidden until first shown: status messages read nothing before that.
        sdk_->setShown(false);
        // Runs although the page is marked hidden, since loadData() does not look at that flag.
        // Its isLoading value keeps the spinner up until the first read ends, whether it succeeds
        // or fails.
        auto reading = sdk_->loadData();
        Q_UNUSED(reading);
    }
    retranslate();
}

NetworkSettingPage::~NetworkSettingPage()
{
    // A page closed while a switch runs takes its overlay with it.
    if (switchingShown_) {
        DialogUtil::dismissCustomLoadingDialog();
    }
    // The controller is shared and may outlive the page, so its poll is stopped explicitly.
    if (sdk_ != nullptr) {
        sdk_->stopTimer();
    }
}

// Without a controller registry deviceSdk stays null, which NetworkSdk treats as a single-port
// model, so the mode selector is not offered.
std::shared_ptr<NetworkSdk> NetworkSettingPage::defaultController(const PageContext& context, std::shared_ptr<UserRepository> users)
{
    NetworkSdk::Services services;
    services.users = std::move(users);
    services.status = ServerManager::instance().get();
    if (context.controllers != nullptr) {
        services.deviceSdk = DeviceSdk::registerIn(*context.controllers);
    }
    // How long a mode switch waits for the device at its new address.
    const int seconds = SpUtil::getInt(switchWaitKey, 0);
    // A stored 120 gives a wait of 120 seconds; 0, a negative number or anything above 3600 leaves
    // the default of 90 seconds.
    if (seconds > 0 && seconds <= 3600) {
        services.switchBound = std::chrono::seconds(seconds);
    }
    return std::make_shared<NetworkSdk>(std::move(services));
}

// Can be called at any time and any number of times. Without a controller it shows the content in
// normal mode, with no spinner, selector or Wi-Fi card.
void NetworkSettingPage::follow()
{
    const bool normal = sdk_ == nullptr || sdk_->orderNormal.value();
    help_->setVisible(!normal);
    const bool switchable = sdk_ != nullptr && sdk_->canSwitchMode();
    modeLabel_->setVisible(switchable);
    selector_->setVisible(switchable);
    const bool loading = sdk_ != nullptr && sdk_->isLoading.value();
    loading_->setVisible(loading);
    content_->setVisible(!loading);
    const bool wifi = sdk_ != nullptr && sdk_->wlanInfo.value().has_value();
    wifiHeading_->setVisible(wifi);
    wifi_->setVisible(wifi);
    if (wifi) {
        wifi_->show(*sdk_->wlanInfo.value());
    }
    const bool switching = sdk_ != nullptr && sdk_->isSwitching.value();
    // The overlay is opened and closed only when the switching state flips. Since follow() also
    // runs for other changes, acting on the plain value would open it again each time.
    if (switching != switchingShown_) {
        switchingShown_ = switching;
        if (switching) {
            DialogUtil::showCustomLoadingDialog(nas_file_manager::t().mine().switching());
        } else {
            DialogUtil::dismissCustomLoadingDialog();
        }
    }
}

void NetworkSettingPage::chooseMode(bool normal)
{
    if (sdk_ == nullptr || normal == sdk_->orderNormal.value()) {
        return;
    }
    const auto& mine = nas_file_manager::t().mine();
    // Bonding is turned down when only one of the two ports has a link. Going back to normal mode
    // is not restricted by this flag.
    if (!normal && sdk_->isConnectSingleNetPort.value()) {
        toast(mine.singleNiCannotBeSetToBondModel());
        return;
    }
    DialogUtil::ConfirmLabels labels;
    labels.commit = mine.switchMode();
    const PageGuard alive {this};
    DialogUtil::showCommonNormalDialog(mine.switchReminder(), mine.switchChangesIp(), labels, this,
        [this, alive, normal](std::optional<bool> answer) {
            // The dialog answers later, when the page may be gone, so the guard is tested before
            // any member is touched. A dialog closed without a choice gives an empty answer and
            // counts as a no.
            if (!alive || answer != std::optional<bool>(true) || sdk_ == nullptr) {
                return;
            }
            // The mode may have changed while the dialog was open; switchNetworkMode() repeats the
            // checks on mode, user rights and a running switch.
            auto switching = sdk_->switchNetworkMode(normal);
            Q_UNUSED(switching);
        });
}

void NetworkSettingPage::showBond6Help()
{
    if (context_.dialogs == nullptr) {
        return;
    }
    const QString tag = QString::fromLatin1(NetworkBond6HelpWidget::dialogTag);
    DialogHost* dialogs = context_.dialogs;
    // The callback captures the host and the tag by value rather than the page, so building and
    // closing the help does not depend on this page still existing.
    context_.dialogs->show(tag, [dialogs, tag] {
        auto* help = new NetworkBond6HelpWidget;
        QObject::connect(help, &NetworkBond6HelpWidget::closeRequested, help, [dialogs, tag] { dialogs->close(tag); });
        return help;
    });
}

// Without a dialog host or toast layer the message is dropped, as is an empty text.
void NetworkSettingPage::toast(const QString& text)
{
    if (!text.isEmpty() && context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(text, std::chrono::milliseconds(2000));
    }
}

void NetworkSettingPage::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    title_->setText(mine.wiredNetwork());
    modeLabel_->setText(label_text::withColon(mine.currentNetworkMode(), nas_file_manager::t()));
    wifiHeading_->setText(mine.wifiNetwork());
    selector_->retranslate();
    wired_->retranslate();
    wifi_->retranslate();
    // Brings visibility up to date as well; the constructor relies on this for the page's initial
    // state.
    follow();
}

void NetworkSettingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (sdk_ != nullptr) {
        // The order matters: startPolling() refuses while the controller is hidden, stopped or
        // already armed. Stopping and resetting first means each show begins with a fresh 2-second
        // delay.
        sdk_->setShown(true);
        sdk_->stopTimer();
        sdk_->reset();
        sdk_->startPolling();
    }
}

void NetworkSettingPage::hideEvent(QHideEvent* event)
{
    if (sdk_ != nullptr) {
        // Both calls are needed to keep the poll off: a reachable server clears the stopped state
        // through reset(), and the hidden flag then still blocks reading.
        sdk_->setShown(false);
        sdk_->stopTimer();
    }
    QWidget::hideEvent(event);
}

void NetworkSettingPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
