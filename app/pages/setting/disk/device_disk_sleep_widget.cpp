/*
 * Shows the held disk sleep setting on a button and opens a pop-up of the settings listed by
 * disk_sleep::items(). Choosing an item sends its value to the device and hides the pop-up, but
 * leaves the button text alone; that text is rewritten by showHeld when devInfo signals a change.
 * The pop-up is built anew at each opening, so its texts and its highlighted item match the
 * language and the held value of that moment.
 */
#include "app/pages/setting/disk/device_disk_sleep_widget.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/disk_sleep_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the callers work without a device: they then get disk_sleep::unknown as the held value.
qint64 heldOf(const std::shared_ptr<DeviceSdk>& device)
{
    return device != nullptr ? device->devInfo.value().diskSleep() : disk_sleep::unknown;
}

} // namespace

DeviceDiskSleepWidget::DeviceDiskSleepWidget(std::shared_ptr<DeviceSdk> device, QWidget* parent)
    : QWidget(parent)
    , device_(std::move(device))
    , button_(new QPushButton(this))
    , help_(new QLabel(this))
{
    setObjectName(QStringLiteral("deviceDiskSleepWidget"));
    const NasPalette& palette = NasPalette::current();
    button_->setObjectName(QStringLiteral("diskSleepButton"));
    button_->setFixedSize(130, 35);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    button_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("mine/icon_download_app_arrow"), QSize(10, 10), devicePixelRatioF())));
    button_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 5px; background: transparent; }")
            .arg(cssColor(palette.accent)));
    help_->setObjectName(QStringLiteral("diskSleepHelp"));
    help_->setCursor(Qt::PointingHandCursor);
    help_->setPixmap(AssetLoader::pixmap(QStringLiteral("mine/icon_help_tip"), QSize(17, 17), devicePixelRatioF()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(15);
    line->addWidget(button_);
    line->addWidget(help_);
    connect(button_, &QPushButton::clicked, this, &DeviceDiskSleepWidget::openMenu);
    if (device_ != nullptr) {
        connect(&device_->devInfo, &Observable::changed, this, &DeviceDiskSleepWidget::showHeld);
    }
    showHeld();
}

DeviceDiskSleepWidget::~DeviceDiskSleepWidget() = default;

QString DeviceDiskSleepWidget::shownText() const { return button_->text(); }

// A pop-up closed by a click outside or by a choice is only hidden and menu_ still points to it,
// so the pointer alone doesn't tell whether it is open.
bool DeviceDiskSleepWidget::isMenuOpen() const { return menu_ != nullptr && menu_->isVisible(); }

// Refreshes both the button text and the tooltip from the record; it runs at construction, on each
// devInfo change and on a language change.
void DeviceDiskSleepWidget::showHeld()
{
    const qint64 held = heldOf(device_);
    Log::i(QStringLiteral("sdk.devInfo.value.diskSleep :") + QString::number(held));
    button_->setText(disk_sleep::sleepText(held, appTexts(this)));
    // Qt tooltips render text that looks like HTML, so the device's text is escaped to keep markup
    // in it from taking effect.
    help_->setToolTip(device_ != nullptr ? device_->devInfo.value().totalStandbyTime().toHtmlEscaped() : QString());
}

void DeviceDiskSleepWidget::openMenu()
{
    // The old pop-up's buttons are its children and go with it, so items_ has to be emptied before
    // it is filled again. deleteLater leaves the old frame alive until control returns to the
    // event loop, in case one of its events is still being handled.
    if (menu_ != nullptr) {
        menu_->deleteLater();
        items_.clear();
    }
    const NasPalette& palette = NasPalette::current();
    // A pop-up frame of its own: it closes on a click outside, and nothing waits for it.
    menu_ = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    menu_->setObjectName(QStringLiteral("diskSleepMenu"));
    menu_->setFixedWidth(130);
    menu_->setStyleSheet(QStringLiteral("#diskSleepMenu { background: %1; border-radius: 8px; }").arg(cssColor(palette.surfaceMuted)));
    auto* column = new QVBoxLayout(menu_);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    const qint64 held = heldOf(device_);
    const auto& texts = appTexts(this);
    const QList<disk_sleep::Item>& items = disk_sleep::items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* item = new QPushButton(disk_sleep::menuTitle(items.at(i).id, texts), menu_);
        item->setObjectName(QStringLiteral("diskSleepItem"));
        item->setFixedHeight(40);
        item->setFlat(true);
        // Compares the item's value, not its position, with the held one; a held value that
        // matches no item leaves every item in the normal colour.
        const bool chosen = items.at(i).value == held;
        item->setProperty("chosen", chosen);
        item->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                .arg(cssColor(chosen ? palette.accent : palette.heading)));
        // The position is captured by value, as chooseItem looks the item up again in the same
        // list.
        const int index = static_cast<int>(i);
        connect(item, &QPushButton::clicked, this, [this, index] { chooseItem(index); });
        column->addWidget(item);
        items_.append(item);
    }
    // A pop-up is a window of its own and is placed in screen coordinates, hence mapToGlobal. With
    // the button 35 high it starts 37 pixels below the button's top, a gap of 2.
    menu_->move(button_->mapToGlobal(QPoint(0, button_->height() + 2)));
    menu_->show();
}

// An index outside the list does nothing, not even close the menu. Without a device the menu still
// closes, but nothing is sent.
void DeviceDiskSleepWidget::chooseItem(int index)
{
    const QList<disk_sleep::Item>& items = disk_sleep::items();
    if (index < 0 || index >= items.size()) {
        return;
    }
    if (menu_ != nullptr) {
        // Hidden rather than deleted, because this can run inside the clicked signal of a button
        // that belongs to the menu.
        menu_->hide();
    }
    if (device_ == nullptr) {
        return;
    }
    const PageGuard alive {this};
    // Only a failure is reported here; after a success the new text comes through devInfo and
    // showHeld.
    QCoro::connect(device_->changedDiskSleep(items.at(index).value), this, [this, alive](const DeviceChangeOutcome& outcome) {
        if (alive && !outcome.ok) {
            emit toastRequested(outcome.errorText);
        }
    });
}

void DeviceDiskSleepWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        showHeld();
    }
    QWidget::changeEvent(event);
}
