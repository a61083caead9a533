/*
 * Shows the device's disks on up to three tabs: all, internal and external. The constructor
 * registers the disk controller, builds the three scrolling pages from its data, and only then
 * creates the tabs and connects the signals. After that, count changes rewrite the tab labels, a
 * change of usbPartList shows or hides the content of the external page, and a change of language
 * renews the labels. Cards pass a serial up to copySerial, and sleep menus pass their errors to
 * toast. The controllers may be absent, in which case the page shows zero counts and no cards.
 */
#include "app/pages/setting/disk/disk_information_page.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/device_disk_sleep_widget.h"
#include "app/pages/setting/disk/disk_cards.h"
#include "app/pages/setting/disk/disk_information_sdk.h"
#include "app/pages/setting/widgets/container_border_radius_widget.h"
#include "app/pages/setting/widgets/see_through_min_size.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/shell/clipboard_util.h"
#include "nas_core/shell/date_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/min_size.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Makes a section's heading: title, count badge and an optional widget at the right end. The
// trailing widget is moved into the row, which then owns it.
QWidget* header(const QString& title, int count, QWidget* parent, QWidget* trailing = nullptr)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(title, row);
    name->setObjectName(QStringLiteral("diskSectionTitle"));
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto* badge = new QLabel(QString::number(count), row);
    badge->setObjectName(QStringLiteral("diskSectionCount"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(25, 15);
    const NasPalette& palette = NasPalette::current();
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 7px; font-size: 11px;")
            .arg(cssColor(palette.track), cssColor(palette.secondaryText)));
    line->addWidget(name);
    line->addWidget(badge);
    line->addStretch(1);
    if (trailing != nullptr) {
        trailing->setParent(row);
        line->addWidget(trailing);
    }
    return row;
}

} // namespace

DiskInformationPage::DiskInformationPage(const PageContext& context, std::shared_ptr<UserRepository> users, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , users_(std::move(users))
    , tabs_(new QTabBar)
    , pages_(new QStackedWidget)
{
    setObjectName(QStringLiteral("diskInformationPage"));
    if (context_.controllers != nullptr) {
        sdk_ = DiskInformationSdk::registerIn(*context_.controllers);
    }
    if (sdk_ != nullptr && sdk_->services().deviceSdk != nullptr) {
        // Starts the request for the unit's status without waiting; the empty handler means the
        // page does nothing with the answer here.
        QCoro::connect(sdk_->services().deviceSdk->getUnitStatus(), this, [] { });
    }
    // Decided once, from the count at construction. relabel relies on it for the number of tabs,
    // so an external disk that appears later changes the count but adds no tab.
    externalTab_ = sdk_ != nullptr && sdk_->externalCount.value() > 0;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 18, 0, 0);
    tabs_->setObjectName(QStringLiteral("diskTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    const NasPalette& palette = NasPalette::current();
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 15px; color: %1; padding: 8px 18px; border: none;"
                                        " border-bottom: 4px solid transparent; }"
                                        "QTabBar::tab:selected { color: %2; border-bottom: 4px solid %3; }")
            .arg(cssColor(palette.secondaryText), cssColor(palette.heading), cssColor(palette.accent)));
    column->addWidget(tabs_);
    column->addWidget(pages_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    minSize_ = new MinSize(body, 680, 1080);
    seeThrough(*minSize_);
    outer->addWidget(new ContainerBorderRadiusWidget(minSize_, this));

    // The order must match the labels in relabel, since the tab's index picks the page directly: 0
    // all, 1 internal, 2 external. The third page is built even when it gets no tab.
    pages_->addWidget(buildTab(true, true, true));
    pages_->addWidget(buildTab(true, false, false));
    pages_->addWidget(buildTab(false, true, false));
    if (const auto usb = sdk_ != nullptr ? sdk_->services().usbModel : nullptr) {
        connect(&usb->usbPartList, &Observable::changed, this, &DiskInformationPage::showExternalContent);
    }
    // Sets the first state by hand, as the connection above reports only later changes.
    showExternalContent();
    fitTabs();
    // Creates the tabs. It runs before currentChanged is connected, and both the tab bar and the
    // stack start at index 0, so they agree without a signal.
    relabel();
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    if (sdk_ != nullptr) {
        for (ObservableValue<int>* count : {&sdk_->totalCount, &sdk_->internalCount, &sdk_->externalCount}) {
            connect(count, &Observable::changed, this, [this] { relabel(); });
        }
    }
}

// Ignores an index without a tab, so asking for 2 does nothing when the external tab was left out.
void DiskInformationPage::selectTab(int index)
{
    if (index >= 0 && index < tabs_->count()) {
        tabs_->setCurrentIndex(index);
    }
}

// Builds one page from the data held at this moment. The flags choose the sections, and allTab
// marks the combined page, where an empty external section is left out. It returns the scroll area
// without a parent; the stack takes it over.
QWidget* DiskInformationPage::buildTab(bool internal, bool external, bool allTab)
{
    const auto& mine = appTexts(this).mine();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 8, 12);
    column->setSpacing(10);
    const QList<SdkDiskInfo> disks = sdk_ != nullptr ? sdk_->internalDisks() : QList<SdkDiskInfo> {};
    QList<SdkFileUsbChildInfo> children;
    if (sdk_ != nullptr && sdk_->services().usbModel != nullptr) {
        children = sdk_->services().usbModel->externalChildList.values();
    }
    if (internal) {
        QWidget* sleep = nullptr;
        // The internal tab's header and the "All" tab's share one menu: the one on show.
        if (users_ != nullptr && users_->isAdminUser() && sdk_ != nullptr) {
            // diskSleepRow uses sdk_ without a check, so the test for it in the condition above is
            // needed.
            sleep = diskSleepRow(content);
        }
        column->addWidget(header(mine.internalDisk(), sdk_ != nullptr ? sdk_->internalCount.value() : 0, content, sleep));
        DiskCardContext card;
        card.health = sdk_ != nullptr ? sdk_->diskStatus() : QString();
        const auto device = sdk_ != nullptr ? sdk_->services().deviceSdk : nullptr;
        // While no status record has arrived the running time stays empty, and the card shows the
        // label with no value.
        if (device != nullptr && device->statusRecord.value().has_value()) {
            card.usageTime = shell::DateUtil::formatDurationSecond(device->statusRecord.value()->uptimeTotalSeconds);
        }
        for (qsizetype i = 0; i < disks.size(); ++i) {
            auto* item = new DiskInternalItem(disks.at(i), static_cast<int>(i), card, content);
            connect(item, &DiskInternalItem::copyRequested, this, &DiskInformationPage::copySerial);
            column->addWidget(item);
        }
    }
    // The external page keeps its heading even with no devices, while the combined page drops the
    // whole section.
    if (external && (!allTab || !children.isEmpty())) {
        if (allTab) {
            column->addSpacing(20);
        }
        // On the combined page the title is blank when there are no internal disks; the count
        // badge is still shown.
        const QString title = !allTab || !disks.isEmpty() ? mine.externalDisk() : QString();
        column->addWidget(header(title, sdk_ != nullptr ? sdk_->externalCount.value() : 0, content));
        for (qsizetype i = 0; i < children.size(); ++i) {
            auto* item = new DiskExternalItem(children.at(i), static_cast<int>(i), content);
            connect(item, &DiskExternalItem::copyRequested, this, &DiskInformationPage::copySerial);
            column->addWidget(item);
        }
    }
    column->addStretch(1);
    // QScrollArea::setWidget switches the content's background filling on, so it has to be
    // switched off again after this call; the earlier setting doesn't last.
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the page frame shows through
    // Remembers only the page that has external disks alone; the external section of the combined
    // page isn't affected by showExternalContent.
    if (external && !internal) {
        externalContent_ = content;
    }
    return scroll;
}

// Makes a new label and menu at each call, so the combined and the internal page each have their
// own. They stay in step because both menus read the same device record. The caller must make sure
// that sdk_ is set.
QWidget* DiskInformationPage::diskSleepRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(label_text::withColon(appTexts(this).mine().hardDiskSleep(), appTexts(this)), row);
    label->setObjectName(QStringLiteral("diskSleepLabel"));
    auto* menu = new DeviceDiskSleepWidget(sdk_->services().deviceSdk, row);
    connect(menu, &DeviceDiskSleepWidget::toastRequested, this, &DiskInformationPage::toast);
    line->addWidget(label);
    line->addWidget(menu);
    // Keeps the first menu made, which is the one on the combined page, as that page is built
    // first.
    if (diskSleep_ == nullptr) {
        diskSleep_ = menu;
    }
    // The label is stored so that changeEvent can translate it; the menu widget handles a language
    // change itself.
    sleepMenus_.append({label, menu});
    return row;
}

// Hides the content, heading included, while there is no USB model or its partition list is empty.
// The tab itself stays.
void DiskInformationPage::showExternalContent()
{
    const auto usb = sdk_ != nullptr ? sdk_->services().usbModel : nullptr;
    if (externalContent_ != nullptr) {
        externalContent_->setVisible(usb != nullptr && usb->usbPartList.size() > 0);
    }
}

// Below the width limit the tabs keep their natural size and can be scrolled; from the limit
// upwards they spread over the whole bar and need no scroll buttons.
void DiskInformationPage::fitTabs()
{
    // The tab bar spans the page, less nothing worth counting.
    const bool narrow = width() < scrollingTabsBelow;
    tabs_->setExpanding(!narrow);
    tabs_->setUsesScrollButtons(narrow);
}

void DiskInformationPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTabs();
}

// Drops empty texts and does nothing when there is no dialog host or toast layer to show them.
void DiskInformationPage::toast(const QString& text)
{
    if (!text.isEmpty() && context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(text, std::chrono::milliseconds(2000));
    }
}

// Brings the tab bar in line with the current counts and language. On the first call the bar is
// empty and the tabs are added; later calls rewrite the texts in place, which keeps the selected
// tab.
void DiskInformationPage::relabel()
{
    const auto& texts = appTexts(this);
    QStringList labels {texts.photo().all() + QLatin1Char(' ') + QString::number(sdk_ != nullptr ? sdk_->totalCount.value() : 0),
        texts.mine().internal() + QLatin1Char(' ') + QString::number(sdk_ != nullptr ? sdk_->internalCount.value() : 0)};
    if (externalTab_) {
        // sdk_ needs no check here, because externalTab_ can only be true when it was set.
        labels.append(texts.mine().external() + QLatin1Char(' ') + QString::number(sdk_->externalCount.value()));
    }
    // Adding or removing tabs can change the current index; with signals blocked, that doesn't
    // switch the page.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > labels.size()) {
        tabs_->removeTab(tabs_->count() - 1);
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i < tabs_->count()) {
            tabs_->setTabText(static_cast<int>(i), labels.at(i));
        } else {
            tabs_->addTab(labels.at(i));
        }
    }
}

// Copies a card's serial and confirms it with a toast. An empty serial is ignored, and a copy that
// fails gives no message.
void DiskInformationPage::copySerial(const QString& serial)
{
    if (serial.isEmpty()) {
        return;
    }
    // Copying finishes later, when the page may already be closed; the guard is checked before
    // toast uses its members.
    const PageGuard alive {this};
    auto copying = ClipboardUtil::copy(serial);
    QCoro::connect(std::move(copying), this, [this, alive](bool copied) {
        if (alive && copied) {
            toast(appTexts(this).file().copySuccess());
        }
    });
}

void DiskInformationPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        relabel();
        for (const auto& entry : std::as_const(sleepMenus_)) {
            entry.first->setText(label_text::withColon(appTexts(this).mine().hardDiskSleep(), appTexts(this)));
        }
    }
    QWidget::changeEvent(event);
}
