/*
 * Builds one radio row for each entry of the controller's mode table and lets the controller
 * decide which is checked. A click passes the key to choose(), and showCurrent then sets the
 * radios from currentKey, which also happens when the key changes after an answer or a refusal.
 * Radios, subtitles and the text lists are matched to the table by position, so their order has to
 * stay the same.
 */
#include "app/pages/setting/device/fan_mode_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

FanModeWidget::FanModeWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fanModeWidget"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    for (const FanMode& mode : FanModeController::modes()) {
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("fan_") + mode.key);
        // The radios share a parent and would otherwise form an exclusive group, in which Qt
        // refuses to uncheck the checked one. showCurrent sets each radio by itself and must be
        // able to leave them all unchecked.
        radio->setAutoExclusive(false);
        radio->setCursor(Qt::PointingHandCursor);
        radio->setStyleSheet(QStringLiteral("QRadioButton { font-size: 15px; font-weight: bold; color: %1; }"
                                            "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
                                            " border: 1px solid %2; background: %3; }"
                                            "QRadioButton::indicator:checked { border: 4px solid %4; width: 8px; height: 8px; }")
                .arg(cssColor(palette.heading), cssColor(palette.border), cssColor(palette.surface), cssColor(palette.accent)));
        auto* subtitle = new QLabel(this);
        subtitle->setContentsMargins(24, 0, 0, 0);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.secondaryText)));
        auto* divider = new QFrame(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(palette.divider)));
        column->addWidget(radio);
        column->addWidget(subtitle);
        column->addSpacing(6);
        column->addWidget(divider);
        column->addSpacing(6);
        const QString key = mode.key;
        connect(radio, &QRadioButton::clicked, this, [this, key] {
            controller_.choose(key);
            showCurrent(); // the shown mode, whatever the click did to the radio
        });
        radios_.append(radio);
        subtitles_.append(subtitle);
    }
    column->addStretch(1);
    // Connected before load() is started, so the first answer, a failed one included, reaches the
    // radios. A refusal's text is passed on as this widget's own signal.
    connect(&controller_.currentKey, &Observable::changed, this, &FanModeWidget::showCurrent);
    connect(&controller_, &FanModeController::refused, this, &FanModeWidget::toastRequested);
    retranslate();
    showCurrent();
    QCoro::connect(controller_.load(), this, [] { });
}

void FanModeWidget::showCurrent()
{
    const QList<FanMode>& modes = FanModeController::modes();
    for (qsizetype i = 0; i < radios_.size(); ++i) {
        // Before the first answer the key is empty and matches no mode, so no radio is checked.
        radios_.at(i)->setChecked(modes.at(i).key == controller_.currentKey.value());
    }
}

void FanModeWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    // The position is the link to modes(): index 2 is "standard" there and takes the standard
    // texts here. A mode added to the table needs an entry in both lists, or at(i) would run past
    // their end.
    const QStringList titles {mine.autoMode(), mine.silentMode(), mine.standardMode(), mine.fullSpeedMode()};
    const QStringList subtitles {mine.autoModeSubTitle(), mine.silentModeSubTitle(), mine.standardModeSubTitle(),
        mine.fullSpeedSubTitle()};
    for (qsizetype i = 0; i < radios_.size(); ++i) {
        radios_.at(i)->setText(titles.at(i));
        subtitles_.at(i)->setText(subtitles.at(i));
    }
}

void FanModeWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the texts change; the checked radio and any request under way are left alone.
        retranslate();
    }
    QWidget::changeEvent(event);
}
