/*
 * Lays out one device as a picture, its text lines and an action button inside a scroll area, over
 * a rounded card that paintEvent() draws. The constructor does all the building from the device
 * record and the Look, and nothing is updated afterwards, so a changed device needs a new card.
 * The layers above the painted card are kept unfilled so that it shows through. The margins of the
 * layout and the inset of the painted box belong together.
 */
#include "app/pages/login_internal/lan_device_card.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/nas_list/device_list_widgets.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The button takes over the tap function. Its height is fixed at 44, so the layout cannot stretch
// it when the card has room to spare.
MyButton* cardButton(const QString& text, std::function<void()> onTap, QWidget* parent)
{
    MyButton::Options options;
    options.text = text;
    options.fontSize = 16;
    const NasPalette& palette = NasPalette::current();
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    options.disabledBackgroundColor = palette.accentDisabled;
    options.radius = 6;
    options.minHeight = 44;
    options.onPressed = std::move(onTap);
    auto* button = new MyButton(std::move(options), parent);
    button->setObjectName(QStringLiteral("lanDeviceButton"));
    button->setFixedHeight(44);
    return button;
}

} // namespace

// The line is composed first and made breakable afterwards, so that label and value can both wrap;
// a long serial then fits a narrow card, which has no horizontal scroll bar.
QString LanDeviceCard::labelled(const QString& label, const QString& value)
{
    return FixAutoLines::fixAutoLines(NasListRules::labelLine(label, value, LoginChecks::interfaceLanguage()));
}

LanDeviceCard::LanDeviceCard(const SdkDeviceInfo& device, const Look& look, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , sn_(device.nasSN)
    , button_(nullptr)
{
    setObjectName(QStringLiteral("lanDeviceCard"));
    const auto& login = nas_file_manager::t().login();
    const NasPalette& palette = NasPalette::current();
    const QString heading = cssColor(palette.heading);
    auto* outer = new QVBoxLayout(this);
    // The painted box begins 4 pixels inside the widget, so a margin of 8 keeps the content 4
    // pixels within the card's edge.
    outer->setContentsMargins(8, 8, 8, 8);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the size of the viewport; without it the stretches below would have
    // no spare height to share out.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the scroll area turns it on
    content->setAttribute(Qt::WA_TranslucentBackground);
    outer->addWidget(scroll);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 10, 22, 10);
    column->setSpacing(6);
    // The picture and the lines sit in the middle of the room above the button.
    column->addStretch(1);
    const NasListRules::DevicePicture picture = NasListRules::getImgDevices(device.nasModel);
    if (picture.asset.isEmpty()) {
        // A model without a picture gets an empty space of the same 100 pixels, so the text lines
        // do not move up.
        column->addSpacing(100);
    } else {
        auto* image = new LoadAssetImage(picture.asset, 100, 100, content, NasPalette::current().accent, ImageFormat::png,
            picture.cover ? std::optional<BoxFit>(BoxFit::cover) : std::nullopt);
        image->setObjectName(QStringLiteral("devicePicture"));
        column->addWidget(image, 0, Qt::AlignHCenter);
    }
    column->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("deviceModel"), labelled(login.equipmentType(), device.nasModel),
        QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(heading), content));
    column->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("deviceSn"), labelled(login.snCode(), device.nasSN),
        QStringLiteral("font-size: 14px; color: %1;").arg(heading), content));
    column->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("deviceAddress"), labelled(login.ipAddress(), device.addr),
        QStringLiteral("font-size: 14px; color: %1;").arg(look.greyAddress ? cssColor(palette.quietText) : heading), content));
    if (look.notConfirmed) {
        column->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("notConfirmed"), login.notConfirmedSameNetwork(),
            QStringLiteral("font-size: 12px; color: %1;").arg(cssColor(palette.warning)), content));
    }
    // Matches the stretch at the top: with 80 pixels to spare, 40 go above the picture and 40
    // between the lines and the button, which stays at the bottom.
    column->addStretch(1);
    button_ = cardButton(look.buttonText, std::move(onTap), content);
    column->addWidget(button_);
}

void LanDeviceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const NasPalette& palette = NasPalette::current();
    // Draws the shadow from the widest ring inwards, shifted down by 2. At spread 4 the left edge
    // lies at 0, the top at 2 and the radius is 16; at spread 1 they are 3, 5 and 13. With a
    // translucent colour the overlapping layers add up towards the card.
    for (int spread = 4; spread > 0; --spread) {
        painter.setBrush(palette.cardShadow);
        painter.drawRoundedRect(box.adjusted(-spread, -spread + 2, spread, spread + 2), 12 + spread, 12 + spread);
    }
    // The surface has to come last, as it covers the shadow layers, which are filled shapes and
    // not outlines.
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(box, 12, 12);
}
