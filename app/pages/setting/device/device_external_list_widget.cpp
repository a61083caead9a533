/*
 * Turns the partitions held by the USB model into a two-column grid of cards. The model's change
 * signal and a language change both lead to rebuild(), which drops the old cards and makes new
 * ones from the current list. A card reads its partition once, in its constructor, and takes its
 * ring and amounts from device_figures, so it has no update path of its own. The list widget
 * shares ownership of the model and works without one, showing no cards.
 */
#include "app/pages/setting/device/device_external_list_widget.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/setting/device/device_figures.h"
#include "app/pages/setting/device/figure_ring.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A coloured square over a caption and an amount.
QWidget* amountBox(const QColor& colour, const QString& caption, const device_figures::Amount& amount, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* square = new QLabel(box);
    square->setFixedSize(10, 10);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(colour)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(caption, box);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(NasPalette::current().secondaryText)));
    // An amount without usable figures comes as "--" with an empty unit, so the text is then "--"
    // and the joining space.
    auto* value = new QLabel(amount.number + QLatin1Char(' ') + amount.unit, box);
    value->setObjectName(QStringLiteral("externalAmount"));
    value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    texts->addWidget(name);
    texts->addWidget(value);
    line->addWidget(square, 0, Qt::AlignTop);
    line->addLayout(texts);
    return box;
}

} // namespace

// Everything shown is fixed here, texts included. New data or another language therefore needs a
// new card, which the list's rebuild() makes.
DeviceExternalCard::DeviceExternalCard(const SdkFileUsbPart& partition, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("deviceExternalCard"));
    setFixedHeight(cardHeight);
    const NasPalette& palette = NasPalette::current();
    // The id selector keeps the border and background on this frame. A bare rule would also reach
    // the labels inside it.
    setStyleSheet(QStringLiteral("#deviceExternalCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    const auto& mine = appTexts(this).mine();
    // This one flag picks the icon, the title and the last line, so the three agree with each
    // other.
    const bool usb = partition.isUsbFile();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(AssetLoader::pixmap(usb ? QStringLiteral("mine/icon_usb_info") : QStringLiteral("mine/icon_disk_sleep"),
        QSize(20, 20), devicePixelRatioF()));
    auto* title = new QLabel(usb ? partition.label() : mine.externalStorage(), this);
    title->setObjectName(QStringLiteral("externalTitle"));
    // The label comes with the partition's record. With plain text set, QLabel shows any markup in
    // it literally instead of detecting and rendering it.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(icon);
    head->addWidget(title, 1);
    column->addLayout(head);

    auto* middle = new QHBoxLayout;
    auto* ring = new FigureRing(palette.usageTrack, this);
    ring->setObjectName(QStringLiteral("externalRing"));
    ring->setCaption(QString());
    ring->show(device_figures::partitionRing(partition));
    middle->addWidget(ring);
    auto* amounts = new QVBoxLayout;
    amounts->addWidget(amountBox(palette.accent, mine.used(), device_figures::usedAmount(partition), this));
    // The total's square has the colour passed to the ring as its track, so the square doubles as
    // the ring's legend.
    amounts->addWidget(amountBox(palette.usageTrack, mine.grossCapacity(), device_figures::totalAmount(partition), this));
    middle->addLayout(amounts, 1);
    column->addLayout(middle, 1);

    // A USB partition ends up with the disk type caption and "USB". Any other has its own disk
    // type, followed by the position caption and the slot number, for instance 2.
    QString last = mine.diskType() + QStringLiteral("  ") + (usb ? QStringLiteral("USB") : partition.diskType());
    if (!usb) {
        last += QStringLiteral("      ") + appTexts(this).lately().position() + QStringLiteral("  ")
            + QString::number(partition.getInt("slot"));
    }
    auto* kind = new QLabel(last, this);
    kind->setObjectName(QStringLiteral("externalKind"));
    kind->setTextFormat(Qt::PlainText);
    column->addWidget(kind);
}

DeviceExternalListWidget::DeviceExternalListWidget(std::shared_ptr<UsbModel> usb, QWidget* parent)
    : QWidget(parent)
    , usb_(std::move(usb))
    , grid_(new QGridLayout(this))
{
    setObjectName(QStringLiteral("deviceExternalList"));
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(15);
    grid_->setVerticalSpacing(10);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    if (usb_ != nullptr) {
        connect(&usb_->usbPartList, &Observable::changed, this, &DeviceExternalListWidget::rebuild);
    }
    rebuild();
}

// Throws all cards away and makes them again instead of comparing old and new partitions. Pointers
// taken earlier from cards() must not be kept across a call.
void DeviceExternalListWidget::rebuild()
{
    for (DeviceExternalCard* card : std::as_const(cards_)) {
        // deleteLater() deletes once control is back in the event loop. Until then an old card
        // would still be drawn in the cells that the new ones take, so it is hidden at once.
        card->hide();
        card->deleteLater();
    }
    // Emptied before the refill, so cards() does not hand out cards that are waiting for deletion.
    cards_.clear();
    const QList<SdkFileUsbPart> partitions = usb_ != nullptr ? usb_->usbPartList.values() : QList<SdkFileUsbPart> {};
    for (qsizetype i = 0; i < partitions.size(); ++i) {
        auto* card = new DeviceExternalCard(partitions.at(i), this);
        // Fills row by row: index 3 goes to row 1, column 1, and index 4 starts row 2 at column 0.
        grid_->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
        cards_.append(card);
    }
}

void DeviceExternalListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
    QWidget::changeEvent(event);
}
