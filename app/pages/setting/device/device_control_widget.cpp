/*
 * Shows the two cards and passes their clicks to the controller it owns. A click starts a
 * controller task whose result is ignored here; the outcome comes back through the controller's
 * `finished` signal and leaves as a toast request, so this widget shows no message itself. Texts
 * are set in one place, which runs at construction and again on each language change.
 */
#include "app/pages/setting/device/device_control_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The icon is rendered for the parent's pixel ratio, and the colours are written into the style
// sheet once, from the palette current at creation. The disabled state has its own background,
// since the plain rule would otherwise apply there too.
QPushButton* redButton(const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(36);
    button->setIcon(QIcon(AssetLoader::pixmap(icon, QSize(16, 16), parent->devicePixelRatioF())));
    const NasPalette& palette = NasPalette::current();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                         " padding: 0 18px; } QPushButton:disabled { background: %3; }")
            .arg(cssColor(palette.danger), cssColor(palette.onAccent), cssColor(palette.placeholder)));
    return button;
}

// Takes labels and a button that already exist and moves them into a new card, which becomes their
// parent. `note` may be null, and the card then has no explanatory text.
QWidget* controlCard(QLabel* title, QLabel* note, QPushButton* button, QWidget* parent)
{
    auto* card = new QFrame(parent);
    // The style rule is bound to this name because QLabel is itself a QFrame: a rule for the type
    // would draw the border and background around the labels as well.
    card->setObjectName(QStringLiteral("deviceControlCard"));
    const NasPalette& palette = NasPalette::current();
    card->setStyleSheet(QStringLiteral("#deviceControlCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    card->setMinimumHeight(180);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    title->setParent(card);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    column->addWidget(title);
    if (note != nullptr) {
        note->setParent(card);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.quietText)));
        column->addWidget(note);
    }
    // The stretch takes up the spare height and pushes the button to the bottom, so the buttons of
    // the two cards line up although only one card has a note.
    column->addStretch(1);
    button->setParent(card);
    // Left alignment keeps the button at its natural width instead of stretching it across the
    // card.
    column->addWidget(button, 0, Qt::AlignLeft);
    return card;
}

} // namespace

DeviceControlWidget::DeviceControlWidget(DeviceControlController::Services services, QWidget* parent)
    : QWidget(parent)
    , controller_(std::move(services))
    , powerTitle_(new QLabel(this))
    , powerNote_(new QLabel(this))
    , powerOff_(redButton(QStringLiteral("mine/icon_shut_down"), this))
    , restartTitle_(new QLabel(this))
    , restart_(redButton(QStringLiteral("mine/icon_restart"), this))
{
    setObjectName(QStringLiteral("deviceControlWidget"));
    powerOff_->setObjectName(QStringLiteral("powerOffButton"));
    restart_->setObjectName(QStringLiteral("restartButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    // Equal stretch factors give both cards the same share of the width.
    row->addWidget(controlCard(powerTitle_, powerNote_, powerOff_, this), 1);
    row->addWidget(controlCard(restartTitle_, nullptr, restart_, this), 1);
    column->addLayout(row);
    column->addStretch(1);
    connect(powerOff_, &QPushButton::clicked, this, [this] {
        if (!controller_.isBusy()) {
            // The empty callback is deliberate: `finished` already delivers the outcome, and
            // handling it here too would show the toast twice.
            QCoro::connect(controller_.powerOff(), this, [](const DeviceControlOutcome&) { });
        }
    });
    connect(restart_, &QPushButton::clicked, this, [this] {
        if (!controller_.isBusy()) {
            QCoro::connect(controller_.restart(), this, [](const DeviceControlOutcome&) { });
        }
    });
    // One connection serves both buttons; the action sent with the signal tells them apart.
    connect(&controller_, &DeviceControlController::finished, this, &DeviceControlWidget::showOutcome);
    retranslate();
}

void DeviceControlWidget::showOutcome(DeviceControlController::Action action, const DeviceControlOutcome& outcome)
{
    const auto& mine = appTexts(this).mine();
    switch (outcome.kind) {
    case DeviceControlOutcome::Kind::done:
        // The action matters only for success, where each has its own text. A refusal brings its
        // text along in the outcome.
        emit toastRequested(action == DeviceControlController::Action::restart ? mine.restartSuccess() : mine.shutdownSuccess());
        break;
    case DeviceControlOutcome::Kind::refused:
        emit toastRequested(outcome.errorText);
        break;
    // No toast after a cancelled question, as the user made that choice. The controller does not
    // emit `ignored`; it is listed so that the switch covers each kind.
    case DeviceControlOutcome::Kind::cancelled:
    case DeviceControlOutcome::Kind::ignored:
        break;
    }
}

// Holds every visible text of the tab, so a label added later has to be set here to follow a
// language change.
void DeviceControlWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    powerTitle_->setText(mine.youCanRemotelyTurnOffNas());
    powerNote_->setText(mine.afterShutdownUseRestartToPowerOn());
    powerOff_->setText(mine.powerOff());
    restartTitle_->setText(mine.remoteRestartNAS());
    restart_->setText(mine.restart());
}

void DeviceControlWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    // The event goes on to the base class in every case, so QWidget's own handling of changes
    // still runs.
    QWidget::changeEvent(event);
}
