/*
 * Turns one device record into a finished column of picture, labels and button while the
 * constructor runs, and draws the rounded surface and its shadow beneath them on each repaint. The
 * texts are fixed at construction, so a changed record shows only on a new card. The button does
 * no work of its own: a click goes to the function handed in.
 */
#include "app/pages/nas_list/nas_device_card.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets a long value wrap between any two characters.
QString breakable(const QString& text)
{
    // A zero-width space after each character gives the label a place to break; a long serial
    // number without blanks would otherwise force the card wide. "AB" becomes four characters,
    // hence the doubled reserve. The label's text no longer equals the plain value when compared.
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out += c;
        out += QChar(0x200B);
    }
    return out;
}

// A "label: value" line in the form of the interface language.
QLabel* line(const QString& label, const QString& value, QWidget* parent)
{
    auto* text = new QLabel(breakable(NasListRules::labelLine(label, value, LoginChecks::interfaceLanguage())), parent);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(NasPalette::current().heading)));
    return text;
}

} // namespace

NasDeviceCard::NasDeviceCard(const SdkNasListSvr& entry, const Texts& texts, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , sn_(entry.sn())
    , button_(new QPushButton(texts.button, this))
{
    setObjectName(QStringLiteral("nasDeviceCard"));
    const auto& table = nas_file_manager::t();
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 18, 30, 18);
    column->setSpacing(4);

    const NasListRules::DevicePicture picture = NasListRules::getImgDevices(entry.nasModel());
    if (picture.asset.isEmpty()) {
        // The gap stands in for the 100 pixel picture, so the text of a model without one starts
        // at about the same height as on other cards.
        column->addSpacing(100);
    } else {
        auto* image = new LoadAssetImage(picture.asset, 100, 100, this, palette.accent);
        image->setObjectName(QStringLiteral("devicePicture"));
        column->addWidget(image, 0, Qt::AlignHCenter);
    }
    auto* model = new QLabel(NasListRules::labelLine(table.login().equipmentType(), entry.nasModel(), LoginChecks::interfaceLanguage()), this);
    model->setObjectName(QStringLiteral("deviceModel"));
    model->setAlignment(Qt::AlignCenter);
    model->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    column->addWidget(model);

    auto* statusRow = new QHBoxLayout;
    statusRow->addStretch(1);
    // This flag picks the icon and the colour, while the words come ready made in texts.status:
    // the caller must take both from the same record or they contradict each other.
    const bool online = entry.hasOnline();
    statusRow->addWidget(new LoadAssetImage(
        online ? QStringLiteral("login/ic_nas_online") : QStringLiteral("login/ic_919090_nas_online"), 16, 16, this,
        online ? std::optional<QColor>(palette.success) : std::nullopt));
    auto* status = new QLabel(texts.status, this);
    status->setObjectName(QStringLiteral("deviceStatus"));
    status->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(online ? palette.success : palette.quietText)));
    statusRow->addWidget(status);
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    column->addWidget(line(table.login().snCode(), entry.sn(), this));
    column->addWidget(line(table.mine().account(), NasListRules::deviceName(entry), this));
    column->addWidget(line(table.mine().registrationTime(), entry.createTime(), this));
    // Takes up the spare height, which keeps the button at the bottom when the lines above are
    // short.
    column->addStretch(1);

    button_->setObjectName(QStringLiteral("deviceCardButton"));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFixedHeight(44);
    button_->setStyleSheet(QStringLiteral(
        "QPushButton { color: %1; font-size: 16px; border: none; border-radius: 6px;"
        " background: %2; }")
                               .arg(cssColor(palette.onAccent), cssColor(palette.accent)));
    LoginWidgets::clickOnEnter(button_);
    connect(button_, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        // Calling an empty std::function throws, so a card made without an action ignores the
        // click.
        if (onTap) {
            onTap();
        }
    });
    column->addWidget(button_);
}

void NasDeviceCard::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const NasPalette& palette = NasPalette::current();
    // Largest layer first: i = 4 reaches 4 pixels out at the sides, 2 above and 6 below, with
    // radius 16. Each layer reaches 4 pixels further down than up, so the shadow falls downwards.
    // The surface is drawn last to cover the middle of the layers.
    for (int i = 4; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.cardShadow);
        painter.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
    }
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(box, 12, 12);
}
