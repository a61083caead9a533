/*
 * Shows a row of port chips above a fixed grid of caption and value labels, both fed from the
 * shared DeviceSdk. A tap runs chooseChip, which writes the port into selectedPort and then
 * rebuilds the chips; rebuildChips ends in showDetails, so one call redraws the whole card. The
 * highlight follows the index selected_, while the details follow selectedPort, so a change to one
 * has to consider the other. Without an sdk the title stays and there are no chips or details.
 */
#include "app/pages/setting/device/device_network_widget.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/device/device_figures.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid's labels are made once for this many rows and then refilled. A seventh detail would not
// be shown unless this number grows too.
constexpr int detailRows = 6;

} // namespace

DeviceNetworkWidget::DeviceNetworkWidget(std::shared_ptr<DeviceSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , title_(new QLabel(this))
    , chipRow_(new QHBoxLayout)
    , grid_(new QGridLayout)
{
    setObjectName(QStringLiteral("deviceNetworkWidget"));
    const NasPalette& palette = NasPalette::current();
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(palette.secondaryText)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title_);
    chipRow_->setSpacing(8);
    // The stretch is the row's last item and keeps the chips at the left; rebuildChips inserts in
    // front of it.
    chipRow_->addStretch(1);
    column->addLayout(chipRow_);
    grid_->setHorizontalSpacing(24);
    grid_->setVerticalSpacing(6);
    for (int row = 0; row < detailRows; ++row) {
        auto* caption = new QLabel(this);
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.secondaryText)));
        auto* value = new QLabel(this);
        value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.text)));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid_->addWidget(caption, row, 0);
        grid_->addWidget(value, row, 1);
        rows_.append(qMakePair(caption, value));
    }
    grid_->setColumnStretch(1, 1);
    column->addLayout(grid_);
    column->addStretch(1);
    if (sdk_ != nullptr) {
        // An old index may point at another port, or past the end, once the list changes, so the
        // highlight returns to the first chip. The handler leaves selectedPort as it is.
        connect(&sdk_->shownPorts, &Observable::changed, this, [this] {
            selected_ = 0;
            rebuildChips();
        });
        connect(&sdk_->selectedPort, &Observable::changed, this, &DeviceNetworkWidget::showDetails);
    }
    title_->setText(appTexts(this).mine().network());
    rebuildChips();
}

void DeviceNetworkWidget::chooseChip(int index)
{
    if (sdk_ == nullptr || index < 0 || index >= sdk_->shownPorts.value().size()) {
        return;
    }
    // A second tap on the chosen chip does nothing, except on the first one. Index 0 is also
    // highlighted at the start and after a new port list without this widget having written
    // selectedPort, so its tap must still go through.
    if (index == selected_ && index != 0) {
        return;
    }
    selected_ = index;
    sdk_->selectedPort.refresh(sdk_->shownPorts.value().at(index));
    rebuildChips();
}

void DeviceNetworkWidget::rebuildChips()
{
    for (QPushButton* chip : std::as_const(chips_)) {
        // A rebuild can start inside a chip's own clicked signal, by way of chooseChip. Deleting
        // the chip at once would destroy the sender while it is still emitting, so deletion waits
        // for the event loop.
        chip->deleteLater();
    }
    chips_.clear();
    const QList<SdkNetworkWlan0> ports = sdk_ != nullptr ? sdk_->shownPorts.value() : QList<SdkNetworkWlan0> {};
    const NasPalette& palette = NasPalette::current();
    const auto& texts = appTexts(this);
    for (qsizetype i = 0; i < ports.size(); ++i) {
        auto* chip = new QPushButton(device_figures::portTitle(ports.at(i), texts), this);
        chip->setObjectName(QStringLiteral("portChip"));
        chip->setCursor(Qt::PointingHandCursor);
        const bool chosen = i == selected_;
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 13px;"
                                           " padding: 4px 14px; }")
                .arg(cssColor(chosen ? palette.accent : palette.surface), cssColor(chosen ? palette.onAccent : palette.text),
                    cssColor(chosen ? palette.accent : palette.border)));
        const int index = static_cast<int>(i);
        connect(chip, &QPushButton::clicked, this, [this, index] { chooseChip(index); });
        // Old chips may still be in the row until their deferred deletion, so each new chip goes
        // in at its own index. With two old chips the row becomes new 0, new 1, old 0, old 1,
        // stretch.
        chipRow_->insertWidget(static_cast<int>(i), chip);
        chips_.append(chip);
    }
    showDetails();
}

void DeviceNetworkWidget::showDetails()
{
    const std::optional<SdkNetworkWlan0> port = sdk_ != nullptr ? sdk_->selectedPort.value() : std::nullopt;
    const QList<device_figures::DetailRow> details =
        port.has_value() ? device_figures::portDetails(*port, appTexts(this)) : QList<device_figures::DetailRow> {};
    // Rows beyond the port's details are blanked, so nothing remains from a port that had more of
    // them. With four details, rows 4 and 5 become empty.
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        const bool shown = row < details.size();
        rows_.at(row).first->setText(shown ? details.at(row).caption : QString());
        rows_.at(row).second->setText(shown ? details.at(row).value : QString());
    }
}

QList<QPair<QString, QString>> DeviceNetworkWidget::details() const
{
    QList<QPair<QString, QString>> texts;
    for (const auto& [caption, value] : rows_) {
        if (!caption->text().isEmpty()) {
            texts.append({caption->text(), value->text()});
        }
    }
    return texts;
}

void DeviceNetworkWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        title_->setText(appTexts(this).mine().network());
        rebuildChips();
    }
    QWidget::changeEvent(event);
}
