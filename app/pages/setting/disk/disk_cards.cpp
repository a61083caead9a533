/*
 * Builds the cards for internal and external disks out of shared helpers: frameCard styles the
 * frame, cardLayout places the number, picture and capacity and hands back a column, and pair
 * makes each labelled fact that the constructors add to it. A card is filled once, in its
 * constructor, and does not follow later changes of its record. The only thing it sends out is
 * copyRequested with the serial; the copying is left to the receiver.
 */
#include "app/pages/setting/disk/disk_cards.h"

#include "app/pages/setting/disk/disk_card_rules.h"
#include "app/pages/setting/disk/disk_size_format.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The style is tied to the object name, so the background and border apply to the card itself and
// are not taken over by the labels inside it.
void frameCard(QFrame* card)
{
    const NasPalette& palette = NasPalette::current();
    card->setObjectName(QStringLiteral("diskCard"));
    card->setStyleSheet(QStringLiteral("#diskCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.window), cssColor(palette.divider)));
}

// Puts label and value in one rich text label with a colour for each. Both texts are escaped, so a
// model name such as "A<B" shows as written. The four-argument arg() replaces all places in one
// pass, so a "%1" inside a value stays as it is. The name becomes the object name, by which the
// label can be found.
QLabel* pair(const QString& label, const QString& value, QWidget* parent, const QColor& valueColour, const QString& name)
{
    const NasPalette& palette = NasPalette::current();
    auto* text = new QLabel(parent);
    text->setObjectName(name);
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<span style='color:%1'>%2</span><span style='color:%3'>%4</span>")
            .arg(cssColor(palette.mutedText), label.toHtmlEscaped(), cssColor(valueColour), value.toHtmlEscaped()));
    return text;
}

// Makes the button without connecting it; the caller has to attach the clicked signal, as only it
// knows the serial.
QToolButton* copyButton(QWidget* parent)
{
    auto* copy = new QToolButton(parent);
    copy->setObjectName(QStringLiteral("copySerial"));
    copy->setAutoRaise(true);
    copy->setCursor(Qt::PointingHandCursor);
    copy->setIcon(QIcon(QPixmap()));
    auto* icon = new LoadAssetImage(QStringLiteral("mine/icon_copy_serial"), 20, 20, copy);
    // The picture covers the whole button, so it must let mouse events through or the button would
    // never be clicked.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    copy->setFixedSize(20, 20);
    return copy;
}

// Number and picture at the left, the column of facts at the right.
QVBoxLayout* cardLayout(QFrame* card, int position, const QString& capacity)
{
    // Positions count from 0 and are shown from 1. The returned column already holds the capacity;
    // rows the caller adds appear under it.
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(16, 14, 16, 14);
    line->setSpacing(14);
    auto* number = new QLabel(QString::number(position + 1), card);
    number->setStyleSheet(QStringLiteral("border: none; font-weight: bold;"));
    line->addWidget(number, 0, Qt::AlignTop);
    line->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_disk_normal"), 50, 50, card), 0, Qt::AlignTop);
    // Made without a parent; addLayout below hands it over to the card's layout.
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* size = new QLabel(capacity, card);
    size->setObjectName(QStringLiteral("diskCapacity"));
    size->setStyleSheet(QStringLiteral("border: none; font-weight: bold; font-size: 16px;"));
    column->addWidget(size);
    line->addLayout(column, 1);
    return column;
}

} // namespace

DashedBorderPainter::DashedBorderPainter(QColor colour, qreal radius, QVector<qreal> dashes, QWidget* parent)
    : QWidget(parent)
    , colour_(colour)
    , radius_(radius)
    , dashes_(std::move(dashes))
{
}

void DashedBorderPainter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour_, 1);
    // Qt counts the pattern in pen widths; the pen is 1 wide, so these are pixels.
    pen.setDashPattern(dashes_.size() >= 2 && dashes_[0] > 0 && dashes_[1] >= 0 ? dashes_ : QVector<qreal> {5, 3});
    painter.setPen(pen);
    // Moves the outline in by half the pen width, so that the 1 pixel line lies on whole pixels
    // and isn't cut at the edge. A 100 x 50 widget gets an outline of 99 x 49 starting at 0.5,
    // 0.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

// Lays the facts out in two rows of three with equal stretch, so the columns share the width
// evenly. The record and the context are only read here, and the card keeps no reference to
// either.
DiskInternalItem::DiskInternalItem(const SdkDiskInfo& disk, int position, const DiskCardContext& context, QWidget* parent)
    : QFrame(parent)
{
    frameCard(this);
    const auto& texts = appTexts(this);
    const auto& mine = texts.mine();
    const auto label = [&texts](const QString& name) { return label_text::withColon(name, texts); };
    const QColor dark = NasPalette::current().heading;
    QVBoxLayout* column = cardLayout(this, position, disk_card::capacityOf(disk));
    auto* first = new QHBoxLayout;
    first->addWidget(pair(label(mine.diskType()), disk_card::kindOf(disk), this, dark, QStringLiteral("diskKind")), 1);
    first->addWidget(pair(label(mine.diskModel()), disk.model(), this, dark, QStringLiteral("diskModel")), 1);
    // Text and colour have different sources: the text is the one given in the context, the colour
    // comes from this disk's own status code.
    first->addWidget(pair(label(mine.healthStatus()), context.health, this, disk_card::healthColour(disk.status()),
                          QStringLiteral("diskHealth")),
        1);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(pair(label(mine.interfaceProtocol()), QStringLiteral("SATA"), this, dark, QStringLiteral("diskInterface")), 1);
    auto* serial = new QHBoxLayout;
    serial->addWidget(pair(label(mine.serialNumber()), disk.serial(), this, dark, QStringLiteral("diskSerial")));
    auto* copy = copyButton(this);
    serial->addWidget(copy);
    // Takes up the rest of the cell, so the copy button stays right beside the serial.
    serial->addStretch(1);
    second->addLayout(serial, 1);
    second->addWidget(pair(label(mine.usageDuration()), context.usageTime, this, dark, QStringLiteral("diskUsage")), 1);
    column->addLayout(second);
    // Copied out of the record because the click comes long after the constructor's reference may
    // have ended.
    const QString number = disk.serial();
    connect(copy, &QToolButton::clicked, this, [this, number] { emit copyRequested(number); });
}

// Has the same two rows as an internal card, followed by a framed grid when the device has
// partitions. Facts come from two places: capacity, model and serial from the device info, type
// and interface from the partitions.
DiskExternalItem::DiskExternalItem(const SdkFileUsbChildInfo& child, int position, QWidget* parent)
    : QFrame(parent)
{
    frameCard(this);
    const auto& texts = appTexts(this);
    const auto& mine = texts.mine();
    const auto label = [&texts](const QString& name) { return label_text::withColon(name, texts); };
    const NasPalette& palette = NasPalette::current();
    const QColor dark = palette.heading;
    const SdkFileUsbDeviceInfo info = disk_card::deviceInfoOf(child);
    const disk_card::ExternalFacts facts = disk_card::externalFacts(child);
    const qint64 capacity = info.capacity();
    // A capacity of 0 or less shows as "--" instead of a formatted size.
    QVBoxLayout* column = cardLayout(this, position, capacity > 0 ? setting::diskFormatBytes(capacity) : QStringLiteral("--"));
    auto* first = new QHBoxLayout;
    first->addWidget(pair(label(mine.diskType()), facts.kind, this, dark, QStringLiteral("diskKind")), 1);
    first->addWidget(pair(label(mine.diskModel()), info.getString("model"), this, dark, QStringLiteral("diskModel")), 1);
    first->addWidget(pair(label(mine.healthStatus()), mine.notSupported(), this, dark, QStringLiteral("diskHealth")), 1);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(pair(label(mine.interfaceProtocol()), facts.interfaceName, this, dark, QStringLiteral("diskInterface")), 1);
    auto* serial = new QHBoxLayout;
    serial->addWidget(pair(label(mine.serialNumber()), info.serial(), this, dark, QStringLiteral("diskSerial")));
    auto* copy = copyButton(this);
    serial->addWidget(copy);
    serial->addStretch(1);
    second->addLayout(serial, 1);
    if (facts.usb) {
        // Holds the place of the third fact, so that the first two keep the width they have in the
        // row above.
        second->addStretch(1);
    } else {
        second->addWidget(pair(label(mine.expansionPlan()), mine.expansionPlanContent(), this, dark,
                              QStringLiteral("diskExpansion")),
            1);
    }
    column->addLayout(second);

    const QList<SdkFileUsbPart> parts = disk_card::partitionsOf(child);
    // Without partitions the frame is left out altogether, so no empty dashed box appears.
    if (!parts.isEmpty()) {
        // The painter is also the container: it draws the dashed outline on itself and the grid
        // sets the cells inside it, 12 pixels from the edge.
        auto* frame = new DashedBorderPainter(palette.divider, 10, {5, 3}, this);
        frame->setObjectName(QStringLiteral("diskPartitions"));
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(12, 12, 12, 12);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const SdkFileUsbPart& part = parts.at(i);
            auto* cell = new QLabel(frame);
            cell->setObjectName(QStringLiteral("diskPartition"));
            cell->setText(label(mine.partition()) + part.name() + QLatin1Char('\n') + disk_card::partitionUsage(part)
                + QLatin1Char('\n') + part.fsType());
            // Fills three cells per row: the fifth partition, i = 4, goes to row 1, column 1.
            grid->addWidget(cell, static_cast<int>(i / 3), static_cast<int>(i % 3));
        }
        column->addWidget(frame);
    }
    const QString number = info.serial();
    connect(copy, &QToolButton::clicked, this, [this, number] { emit copyRequested(number); });
}
