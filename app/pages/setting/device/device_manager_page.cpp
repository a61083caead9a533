/*
 * Assembles the device manager page: a tab bar over a stack of pages for information, control, fan
 * and lighting, or a single note for anyone who is not an administrator. The constructor decides
 * between the two, and just one of tabs_ and note_ is then created, which later methods test
 * before use. Tab index and page index must stay equal, as the bar drives the stack directly.
 * Messages from the child widgets meet in toast(), and the information tab's copy request goes
 * through copySerial().
 */
#include "app/pages/setting/device/device_manager_page.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/mine/sign_out_flow.h"
#include "app/pages/setting/device/device_control_widget.h"
#include "app/pages/setting/device/device_figures.h"
#include "app/pages/setting/device/device_information_widget.h"
#include "app/pages/setting/device/fan_mode_widget.h"
#include "app/pages/setting/device/lighting_widget.h"
#include "app/pages/setting/widgets/container_border_radius_widget.h"
#include "app/pages/setting/widgets/see_through_min_size.h"
#include "app/util/app_texts.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/shell/clipboard_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>

DeviceManagerPage::Services DeviceManagerPage::defaultServices(const PageContext& context)
{
    Services services;
    services.users = WorkerContext::current().instances().find<UserRepository>();
    services.control = DeviceControlController::defaultServices();
    // The callback may be kept longer than the router lives. QPointer turns null when the router
    // is destroyed, so no dangling pointer is held.
    QPointer<Router> router = context.router;
    services.control.signOut = [router] { QCoro::connect(SignOutFlow::run(router), router.data(), [] { }); };
    return services;
}

// The returned function captures nothing and looks the services up on each call, so every page
// gets those of its own context. The page is created without a parent, which leaves placing it to
// the caller.
PageFactory DeviceManagerPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new DeviceManagerPage(context.page(), defaultServices(context.page()));
    };
}

DeviceManagerPage::DeviceManagerPage(const PageContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("deviceManagerPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window offers the entry to the administrator only; the page checks for itself.
    if (services_.users == nullptr || !services_.users->isAdminUser()) {
        // On this path tabs_ is never created. That is why relabel() and selectTab() begin with a
        // null check.
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("deviceManagerAdminOnly"));
        note_->setAlignment(Qt::AlignCenter);
        note_->setText(appTexts(this).mine().serviceAdminOnly());
        outer->addWidget(new ContainerBorderRadiusWidget(note_, this));
        // Leaves before any device request is sent and before any of the tabs is built.
        return;
    }
    std::shared_ptr<UsbModel> usb;
    // Without a controller registry both the USB model and the device stay null. The tabs are
    // built all the same, and their widgets have to cope with null services.
    if (context_.controllers != nullptr) {
        usb = context_.controllers->find<UsbModel>();
        device_ = DeviceSdk::registerIn(*context_.controllers);
    }
    if (device_ != nullptr) {
        // Network and unit status are requested here; status, load and hardware are requested by
        // DeviceInformationWidget when it is made. The results are not used at this point, hence
        // the empty callbacks.
        QCoro::connect(device_->getNetworkInfoInfo(), this, [] { });
        QCoro::connect(device_->getUnitStatus(), this, [] { });
    }
    buildTabs(usb);
}

void DeviceManagerPage::buildTabs(const std::shared_ptr<UsbModel>& usb)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 12, 20, 12);
    tabs_ = new QTabBar(body);
    tabs_->setObjectName(QStringLiteral("deviceTabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    const NasPalette& palette = NasPalette::current();
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 15px; color: %1; padding: 8px 18px; border: none;"
                                        " border-bottom: 3px solid transparent; }"
                                        "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }")
            .arg(cssColor(palette.secondaryText), cssColor(palette.heading), cssColor(palette.accent)));
    pages_ = new QStackedWidget(body);
    column->addWidget(tabs_, 0, Qt::AlignLeft);
    column->addWidget(pages_, 1);

    const bool dualPort = device_ != nullptr && device_->isDualPortModel.value();
    DeviceInformationWidget::Services information {device_, usb, services_.users};
    auto* info = new DeviceInformationWidget(std::move(information), pages_);
    connect(info, &DeviceInformationWidget::copyRequested, this, &DeviceManagerPage::copySerial);
    pages_->addWidget(info);
    auto* control = new DeviceControlWidget(services_.control, pages_);
    connect(control, &DeviceControlWidget::toastRequested, this, &DeviceManagerPage::toast);
    pages_->addWidget(control);
    if (dualPort) {
        // Blank pages hold places 2 and 3, so the stack still has four pages and the tab indices
        // keep matching. relabel() leaves the text of these two tabs empty for the same model.
        pages_->addWidget(new QWidget(pages_));
        pages_->addWidget(new QWidget(pages_));
    } else {
        auto* fan = new FanModeWidget(pages_);
        connect(fan, &FanModeWidget::toastRequested, this, &DeviceManagerPage::toast);
        pages_->addWidget(fan);
        auto* lighting = new LightingWidget(device_, pages_);
        connect(lighting, &LightingWidget::toastRequested, this, &DeviceManagerPage::toast);
        pages_->addWidget(lighting);
    }
    // One tab for each page added above, in the same order. They start without text, and relabel()
    // fills them in.
    for (int i = 0; i < 4; ++i) {
        tabs_->addTab(QString());
    }
    relabel();
    // Connected after the tabs are added, so the signal for the first tab is not seen. None is
    // needed, because bar and stack both start at index 0.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // Unlike currentChanged, tabBarClicked is also sent for a click on the tab that is already
    // open, so clicking the information tab again asks for a fresh status.
    connect(tabs_, &QTabBar::tabBarClicked, this, &DeviceManagerPage::tabChosen);
    if (device_ != nullptr) {
        connect(&device_->isDualPortModel, &Observable::changed, this, &DeviceManagerPage::relabel);
    }

    // The number of partitions sets the least height: none gives 1000, three give 1400.
    const qsizetype partitions = usb != nullptr ? usb->usbPartList.size() : 0;
    minSize_ = new MinSize(body, 1000, device_figures::minimumHeightFor(partitions), this);
    seeThrough(*minSize_);
    layout()->addWidget(new ContainerBorderRadiusWidget(minSize_, this));
}

// Opens a tab from code. setCurrentIndex() does not send tabBarClicked, so tabChosen() is called
// directly to get the same refresh as a click; the stack follows through currentChanged. An index
// outside the bar, such as -1 or 4, is ignored.
void DeviceManagerPage::selectTab(int index)
{
    if (tabs_ == nullptr || index < 0 || index >= tabs_->count()) {
        return;
    }
    tabChosen(index);
    tabs_->setCurrentIndex(index);
}

void DeviceManagerPage::tabChosen(int index)
{
    // Index 0 is the information tab. The other tabs need nothing here, and neither does the -1
    // that Qt sends for a click beside the tabs.
    if (index == 0 && device_ != nullptr) {
        QCoro::connect(device_->getSystemStatus(), this, [] { });
    }
}

// Runs when the tabs are built, when the dual-port flag changes and on a language change, so it
// reads both the flag and the texts afresh each time.
void DeviceManagerPage::relabel()
{
    if (tabs_ == nullptr) {
        return;
    }
    const auto& mine = appTexts(this).mine();
    const bool dualPort = device_ != nullptr && device_->isDualPortModel.value();
    const QStringList labels {mine.deviceInfo(), mine.deviceControl(), dualPort ? QString() : mine.fanMode(),
        dualPort ? QString() : mine.lightingEffects()};
    // The list has four labels for the four tabs. A further tab needs a label too, or at() would
    // be out of range.
    for (int i = 0; i < tabs_->count(); ++i) {
        tabs_->setTabText(i, labels.at(i));
    }
}

void DeviceManagerPage::toast(const QString& text)
{
    // The message is dropped without notice if the context has no dialog host or the host has no
    // toast layer.
    if (!text.isEmpty() && context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(text, std::chrono::milliseconds(2000));
    }
}

void DeviceManagerPage::copySerial(const QString& serial)
{
    if (serial.isEmpty()) {
        return;
    }
    // Copying finishes later, when the page may be gone. The guard is taken before the copy
    // starts, and the callback tests it before touching any member. A copy that fails shows no
    // message.
    const PageGuard alive {this};
    auto copying = ClipboardUtil::copy(serial);
    QCoro::connect(std::move(copying), this, [this, alive](bool copied) {
        if (alive && copied) {
            toast(appTexts(this).file().copySuccess());
        }
    });
}

void DeviceManagerPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Does nothing on the administrator note, where there are no tabs; the note's text is
        // renewed separately below.
        relabel();
        if (note_ != nullptr) {
            note_->setText(appTexts(this).mine().serviceAdminOnly());
        }
    }
    QWidget::changeEvent(event);
}
