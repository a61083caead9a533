/*
 * Builds a card with a picture, a caption and a check box styled as a switch, and ties the box to
 * the light value in the device's devInfo. A click never settles the box by itself: showHeld puts
 * it back to the held value, then a change request goes out. The box moves once devInfo signals a
 * change, so the device record stays the single source of what is shown.
 */
#include "app/pages/setting/device/lighting_widget.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LightingWidget::LightingWidget(std::shared_ptr<DeviceSdk> device, QWidget* parent)
    : QWidget(parent)
    , device_(std::move(device))
    , caption_(new QLabel(this))
    , switch_(new QCheckBox(this))
{
    setObjectName(QStringLiteral("lightingWidget"));
    const NasPalette& palette = NasPalette::current();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("lightingCard"));
    card->setStyleSheet(QStringLiteral("#lightingCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(18, 14, 18, 14);
    auto* picture = new QLabel(card);
    picture->setPixmap(AssetLoader::pixmap(QStringLiteral("mine/icon_disk_lighting"), QSize(80, 80), devicePixelRatioF()));
    caption_->setParent(card);
    caption_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    switch_->setParent(card);
    switch_->setObjectName(QStringLiteral("lightSwitch"));
    switch_->setCursor(Qt::PointingHandCursor);
    switch_->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 40px; height: 22px; border-radius: 11px; background: %1; }"
                                          "QCheckBox::indicator:checked { background: %2; }")
            .arg(cssColor(palette.track), cssColor(palette.accent)));
    line->addWidget(picture);
    line->addWidget(caption_, 1);
    line->addWidget(switch_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(card);
    column->addStretch(1);
    connect(switch_, &QCheckBox::clicked, this, [this] {
        // Qt has already flipped the box when clicked arrives, so it is put back first, even when
        // no request follows.
        showHeld();
        if (device_ == nullptr || changing_) {
            return;
        }
        // Set before the request and cleared in its answer, whether that succeeded or failed;
        // clicks in between only restore the box.
        changing_ = true;
        // The answer can come after the widget is gone, so the guard is tested before any member
        // is touched.
        const PageGuard alive {this};
        QCoro::connect(device_->changedLight(), this, [this, alive](const DeviceChangeOutcome& outcome) {
            if (!alive) {
                return;
            }
            changing_ = false;
            if (!outcome.ok) {
                emit toastRequested(outcome.errorText);
            }
        });
    });
    if (device_ != nullptr) {
        connect(&device_->devInfo, &Observable::changed, this, &LightingWidget::showHeld);
    }
    caption_->setText(appTexts(this).mine().HDDSysLights());
    showHeld();
}

// Shows the box as checked only for a light value of 1; without a device it is unchecked.
// setChecked does not emit clicked, so calling this from the click handler cannot start another
// request.
void LightingWidget::showHeld()
{
    switch_->setChecked(device_ != nullptr && device_->devInfo.value().light() == 1);
}

void LightingWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        caption_->setText(appTexts(this).mine().HDDSysLights());
    }
    QWidget::changeEvent(event);
}
