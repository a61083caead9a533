/*
 * Shows one folder and a table of its other devices, which is refreshed while the dialog is open.
 * The controller passed in becomes a child of the dialog and holds the device list; a change to
 * that list calls rebuildRows(), which throws the grid's cells away and fills it again. A stacked
 * widget switches between the table and a "no data" label. Removal and closing are only reported
 * as signals. Without a controller the dialog shows its frame and stays without rows.
 */
#include "app/pages/sync/dialog_sync_devices_widget.h"

#include "app/pages/sync/sync_devices_sdk.h"
#include "app/pages/sync/sync_row_rules.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 820;

// Gives the current rate followed by the total in brackets. A negative number is shown as a dash,
// each of the two on its own: a rate of 2048 with a total of -1 gives a formatted size and a dash.
// Zero still goes through filesize().
QString rateText(const SdkVerySyncOtherCompletionData& device, const char* rateKey, const char* totalKey)
{
    const qint64 rate = device.getInt(rateKey);
    const qint64 total = device.getInt(totalKey);
    return (rate < 0 ? QStringLiteral("-") : filesize(rate)) + QStringLiteral("/s(")
        + (total < 0 ? QStringLiteral("-") : filesize(total)) + QStringLiteral("）");
}

// A cell with maxLines of 1 does not wrap. With more, it wraps and is cut at that many lines: a
// line spacing of 16 and 3 lines allow 16 * 3 + 2 = 50 pixels.
QLabel* cell(const QString& text, QWidget* parent, const QColor& colour, int maxLines = 1)
{
    auto* label = new QLabel(text, parent);
    // Applied before the height is measured, so that the limit below is worked out after the style
    // is set.
    NasTextStyles::style(colour, 13).applyTo(label);
    label->setWordWrap(maxLines > 1);
    if (maxLines > 1) {
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 2);
    }
    return label;
}

} // namespace

// The members are initialised in the order the class declares them, and grid_ is built on table_,
// so table_ has to stay declared before it.
DialogSyncDevicesWidget::DialogSyncDevicesWidget(SyncDevicesSdk* sdk, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , sdk_(sdk)
    , name_(file_dialog_parts::label({}, this, 16, 500, false))
    , permission_(file_dialog_parts::label({}, this, 13, 400, false))
    , path_(file_dialog_parts::label({}, this, 13))
    , heading_(file_dialog_parts::label({}, this, 15, 500))
    , empty_(file_dialog_parts::label({}, this, 14))
    , body_(new QStackedWidget(this))
    , table_(new QWidget(this))
    , grid_(new QGridLayout(table_))
    , remove_(file_dialog_parts::outlinedButton({}, [this] { Q_EMIT removeRequested(); }, this, 120, 36))
{
    setObjectName(QStringLiteral("syncDevices"));
    const NasPalette& colours = NasPalette::current();
    if (sdk_ != nullptr) {
        // Ownership passes to the dialog, so the controller is deleted with it. sdk_ is a QPointer
        // and reads as null should the controller go earlier.
        sdk_->setParent(this);
    }
    name_->setObjectName(QStringLiteral("title"));
    path_->setObjectName(QStringLiteral("path"));
    remove_->setObjectName(QStringLiteral("removeDir"));
    empty_->setObjectName(QStringLiteral("noData"));
    table_->setObjectName(QStringLiteral("devices"));
    heading_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colours.success)));
    path_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colours.secondaryText)));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colours.secondaryText)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 22);
    column->setSpacing(12);
    auto* header = new QHBoxLayout();
    header->setSpacing(14);
    header->addWidget(new LoadAssetImage(QStringLiteral("file/icon_file_normal"), 48, 48, this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(name_);
    auto* rights = new QHBoxLayout();
    rights->setSpacing(6);
    rights->addWidget(permission_);
    auto* helpIcon = new LoadAssetImage(QStringLiteral("common/icon_help"), 16, 16, this, colours.secondaryText);
    // There is no member for this icon; retranslate() finds it by this name to set its tooltip.
    helpIcon->setObjectName(QStringLiteral("readOnlyHelpIcon"));
    rights->addWidget(helpIcon);
    rights->addStretch(1);
    titles->addLayout(rights);
    titles->addWidget(path_);
    header->addLayout(titles, 1);
    header->addWidget(remove_, 0, Qt::AlignTop);
    auto* close = file_dialog_parts::closeIcon(22, [this] { Q_EMIT closeRequested(); }, this);
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(heading_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(10);
    body_->addWidget(empty_);
    body_->addWidget(table_);
    body_->setMinimumHeight(120);
    column->addWidget(body_, 1);

    // Also builds the rows, so devices already known are on show before the first round.
    retranslate();
    if (sdk_ != nullptr) {
        // Bound before start(), so that no change made by the first round is missed.
        sdk_->devices.bind(this, [this] { rebuildRows(); });
        sdk_->start();
    }
}

QWidget* DialogSyncDevicesWidget::table() const
{
    return body_->currentWidget() == table_ ? table_ : nullptr;
}

// Runs on a change of the device list and on a language change. Nothing is updated in place, so
// pointers to cells must not be kept between calls.
void DialogSyncDevicesWidget::rebuildRows()
{
    if (sdk_ == nullptr) {
        return;
    }
    const auto& texts = appTexts(this);
    const NasPalette& colours = NasPalette::current();
    // takeAt() hands over the layout item but not its widget, so both are deleted, the widget
    // first because it is reached through the item. An empty grid returns null and ends the loop.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old cells are already gone here, so the hidden table keeps no devices that have left.
    if (sdk_->devices.isEmpty()) {
        body_->setCurrentWidget(empty_);
        return;
    }
    const auto& mine = texts.mine();
    const QStringList headers {mine.status(), mine.equipment(), mine.transmit(), mine.join(), mine.encryptionAlgorithm(),
        mine.client()};
    for (int column = 0; column < headers.size(); ++column) {
        auto* label = cell(headers[column], table_, colours.mutedText);
        label->setFont(NasTextStyles::font(13, 500));
        grid_->addWidget(label, 0, column);
    }
    // Row 0 holds the headers. Two devices take rows 1 and 2, and `row` is 3 after the loop.
    int row = 1;
    for (const SdkVerySyncOtherCompletionData& device : sdk_->devices) {
        const bool connected = device.connected();
        auto* state = cell(connected ? mine.connected() : mine.unconnected(), table_,
            connected ? colours.success : colours.faintText);
        state->setObjectName(QStringLiteral("state"));
        grid_->addWidget(state, row, 0, Qt::AlignTop);
        // Names may be long, so this cell may take up to three lines.
        auto* name = cell(FixAutoLines::fixAutoLines(VisibleName::of(device.name())), table_, colours.text, 3);
        name->setObjectName(QStringLiteral("name"));
        grid_->addWidget(name, row, 1, Qt::AlignTop);
        // An unconnected device gets only its state and name; columns 2 to 5 stay empty in its
        // row.
        if (connected) {
            // Input and output are joined by a line break, which is why the cell is allowed two
            // lines.
            auto* transfer = cell(mine.input() + QStringLiteral("：") + rateText(device, "inBytes", "inBytesTotal") + QLatin1Char('\n')
                    + mine.output() + QStringLiteral("：") + rateText(device, "outBytes", "outBytesTotal"),
                table_, colours.text, 2);
            transfer->setObjectName(QStringLiteral("transfer"));
            grid_->addWidget(transfer, row, 2, Qt::AlignTop);
            auto* kind = cell(SyncRowRules::connectionName(device.type(), texts), table_, colours.text);
            kind->setObjectName(QStringLiteral("kind"));
            grid_->addWidget(kind, row, 3, Qt::AlignTop);
            auto* crypto = cell(SyncRowRules::cryptoName(device.getString("crypto"), texts), table_, colours.text);
            crypto->setObjectName(QStringLiteral("crypto"));
            grid_->addWidget(crypto, row, 4, Qt::AlignTop);
            auto* client = cell(VisibleName::of(device.getString("clientVersion")), table_, colours.text);
            client->setObjectName(QStringLiteral("client"));
            grid_->addWidget(client, row, 5, Qt::AlignTop);
        }
        ++row;
    }
    // Spare width goes to the name and transfer columns in the proportion 2 to 3; the others get
    // no stretch.
    grid_->setColumnStretch(1, 2);
    grid_->setColumnStretch(2, 3);
    grid_->setRowStretch(row, 1);
    body_->setCurrentWidget(table_);
}

// The name and path come from the controller's folder and are left alone when there is no
// controller.
void DialogSyncDevicesWidget::retranslate()
{
    const auto& texts = appTexts(this);
    const auto& mine = texts.mine();
    if (sdk_ != nullptr) {
        const SdkVerySyncListItem& folder = sdk_->folder();
        name_->setText(SyncRowRules::displayName(folder.path(), texts));
        path_->setText(FixAutoLines::fixAutoLines(VisibleName::of(folder.path())));
    }
    permission_->setText(mine.filePermission() + QStringLiteral("：") + mine.read());
    if (auto* icon = findChild<QWidget*>(QStringLiteral("readOnlyHelpIcon"))) {
        icon->setToolTip(mine.readOnlyHelp());
    }
    heading_->setText(mine.syncDevice());
    empty_->setText(texts.lately().noDataAvailable());
    remove_->setLabel(mine.removeDir());
    // The headers and several cells hold translated words, so a new language needs the whole table
    // again.
    rebuildRows();
}

void DialogSyncDevicesWidget::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
