#include "app/pages/login_internal/login_internal_scan_page.h"

#include "app/pages/login_internal/internal_scan_sdk.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/triangle_painter.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* iconButton(const QString& name, const QString& asset, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(28, 28);
    auto* icon = new LoadAssetImage(asset, 20, 20, button);
    icon->move(4, 4);
    return button;
}

QLabel* centredLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

LoginInternalScanPage::LoginInternalScanPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , router_(context.router)
    , refresh_(iconButton(QStringLiteral("scanRefresh"), QStringLiteral("login/ic_nas_list_refresh"), this))
    , spinner_(new QLabel(QStringLiteral("⟳"), this))
    , body_(new QStackedWidget(this))
    , cards_(new QWidget)
    , cardColumn_(new QVBoxLayout(cards_))
{
    setObjectName(QStringLiteral("loginInternalScanPage"));
    const auto& login = nas_file_manager::t().login();
    auto made = std::make_shared<InternalScanSdk>();
    scan_ = context.controllers != nullptr ? context.controllers->put(std::move(made)) : std::move(made);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(60, 0, 40, 10);
    auto* title = new QLabel(login.myDevices(), this);
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #333333;"));
    header->addWidget(title);
    header->addSpacing(12);
    spinner_->setObjectName(QStringLiteral("scanSpinner"));
    spinner_->setStyleSheet(QStringLiteral("color: #6476EE; font-size: 18px;"));
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    header->addStretch(1);
    auto* close = iconButton(QStringLiteral("scanClose"), QStringLiteral("login/ic_nas_list_close"), this);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(body_, 1);

    auto* searching = centredLabel(QStringLiteral("⟳"), QStringLiteral("color: #6476EE; font-size: 40px;"), body_);
    searching->setObjectName(QStringLiteral("searching"));
    auto* empty = new QWidget(body_);
    empty->setObjectName(QStringLiteral("empty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(centredLabel(login.notDevice(), QStringLiteral("font-size: 20px; color: #333333;"), empty));
    emptyColumn->addWidget(centredLabel(login.deviceNotRegistered(), QStringLiteral("color: #919090;"), empty));
    emptyColumn->addStretch(1);
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("devices"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(cards_);
    scroll->viewport()->setAutoFillBackground(false);
    cards_->setAutoFillBackground(false);
    cardColumn_->setContentsMargins(120, 30, 120, 30);
    cardColumn_->setSpacing(30);
    body_->addWidget(searching);
    body_->addWidget(empty);
    body_->addWidget(scroll);

    const QPointer<LoginInternalScanPage> self(this);
    connect(scan_.get(), &InternalScanSdk::changed, this, &LoginInternalScanPage::rebuild);
    connect(refresh_, &QToolButton::clicked, this, [self] {
        if (self) {
            self->scan_->findDevice();
        }
    });
    connect(close, &QToolButton::clicked, this, [self] {
        if (self && self->router_) {
            self->router_->back();
        }
    });
    rebuild();
    scan_->findDevice();
}

LoginInternalScanPage::~LoginInternalScanPage() = default;

PageFactory LoginInternalScanPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new LoginInternalScanPage(context); };
}

QVariantMap LoginInternalScanPage::answerOf(const SdkDeviceInfo& device)
{
    return QVariantMap {
        {QStringLiteral("addr"), device.addr},
        {QStringLiteral("nasSn"), device.nasSN},
        {QStringLiteral("phone"), device.adminPhone},
        {QStringLiteral("email"), device.adminEmail},
        {QStringLiteral("username"), device.adminUsername},
    };
}

QString LoginInternalScanPage::bodyName() const
{
    return body_->currentWidget()->objectName();
}

void LoginInternalScanPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    TrianglePainter::paint(painter, height());
}

void LoginInternalScanPage::rebuild()
{
    refresh_->setVisible(scan_->finished());
    spinner_->setVisible(!scan_->finished());
    while (QLayoutItem* item = cardColumn_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const auto& devices = scan_->devices();
    if (devices.empty()) {
        body_->setCurrentIndex(scan_->finished() ? 1 : 0);
        return;
    }
    cardColumn_->addStretch(1);
    for (const SdkDeviceInfo& device : devices) {
        cardColumn_->addWidget(makeCard(device), 0, Qt::AlignHCenter);
    }
    cardColumn_->addStretch(1);
    body_->setCurrentIndex(2);
}

QWidget* LoginInternalScanPage::makeCard(const SdkDeviceInfo& device)
{
    const auto& login = nas_file_manager::t().login();
    auto* card = new QFrame(cards_);
    card->setObjectName(QStringLiteral("scanCard"));
    card->setProperty("nasSn", device.nasSN);
    card->setFixedSize(380, 260);
    card->setStyleSheet(QStringLiteral("#scanCard { background: white; border-radius: 16px; border: 1px solid #E8E8E8; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->addWidget(centredLabel(login.equipmentType() + device.nasModel,
        QStringLiteral("font-size: 18px; font-weight: bold; color: #333333;"), card));
    column->addWidget(centredLabel(login.snCode() + device.nasSN, QStringLiteral("color: #333333;"), card));
    column->addWidget(centredLabel(login.ipAddress() + device.addr, QStringLiteral("color: #919090;"), card));
    if (scan_->finished() && !scan_->isConfirmed(device.nasSN)) {
        auto* note = centredLabel(login.notConfirmedSameNetwork(), QStringLiteral("color: #E6A23C; font-size: 12px;"), card);
        note->setObjectName(QStringLiteral("notConfirmed"));
        column->addWidget(note);
    }
    column->addStretch(1);
    auto* button = new QPushButton(login.loginNow(), card);
    button->setObjectName(QStringLiteral("loginNow"));
    button->setFixedHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 22px; "
                                         "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #6476EE, stop:1 #8A6CF0); }"));
    column->addWidget(button);
    const QPointer<LoginInternalScanPage> self(this);
    const QVariantMap answer = answerOf(device);
    connect(button, &QPushButton::clicked, this, [self, answer] {
        if (self && self->router_) {
            self->router_->back(answer);
        }
    });
    return card;
}
