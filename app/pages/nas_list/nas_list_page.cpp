#include "app/pages/nas_list/nas_list_page.h"

#include "app/pages/login/login_sdk.h"
#include "app/pages/nas_list/device_list_widgets.h"
#include "app/pages/nas_list/dialog_reset_pwd_widget.h"
#include "app/pages/nas_list/nas_device_card.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "app/pages/nas_list/nas_list_view_model.h"
#include "nas_router/router.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/triangle_painter.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::shared_ptr<LoginSdk> loginSdkOf(ControllerRegistry* registry)
{
    if (registry == nullptr) {
        return std::make_shared<LoginSdk>(LoginSdk::defaultServices());
    }
    return registry->put(std::make_shared<LoginSdk>(LoginSdk::defaultServices()));
}

} // namespace

// ---- page ---------------------------------------------------------------------------------------

NasListPage::NasListPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , router_(context.router)
    , refresh_(DeviceListWidgets::iconButton(QStringLiteral("nasListRefresh"), QStringLiteral("login/ic_nas_list_refresh"), this))
    , spinner_(new QLabel(this))
    , body_(new QStackedWidget(this))
    , empty_(new QWidget(body_))
    , cardsView_(new NasDeviceCardsView(body_))
{
    setObjectName(QStringLiteral("nasListPage"));
    setAutoFillBackground(false);
    const auto& login = nas_file_manager::t().login();

    // A controller registered before the page opened is taken as it is.
    if (context.controllers != nullptr) {
        model_ = context.controllers->find<NasListViewModel>();
    }
    if (!model_) {
        NasListViewModel::Services services;
        services.users = UserRepository::instance();
        services.sdk = loginSdkOf(context.controllers);
        services.strategy = WorkerContext::current().instances().find<StrategyModel>();
        services.router = context.router;
        auto made = std::make_shared<NasListViewModel>(std::move(services));
        model_ = context.controllers != nullptr ? context.controllers->put(std::move(made)) : std::move(made);
    }
    model_->setRouter(context.router);
    QPointer<NasListPage> self(this);
    model_->setOpenReset([self](const QString& phoneNo, const QString& email, const QString& sn) {
        if (self) {
            DialogResetPwdWidget::show(phoneNo, email, sn, self->model_->sdk(), self->router_);
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(60, 0, 40, 10);
    auto* title = new QLabel(login.myDevices(), this);
    title->setObjectName(QStringLiteral("nasListTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #333333;"));
    header->addWidget(title);
    header->addSpacing(12);
    spinner_->setObjectName(QStringLiteral("nasListSpinner"));
    spinner_->setText(QStringLiteral("⟳"));
    spinner_->setStyleSheet(QStringLiteral("color: #6476EE; font-size: 18px;"));
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    header->addStretch(1);
    auto* close = DeviceListWidgets::iconButton(QStringLiteral("nasListClose"), QStringLiteral("login/icon_black_close"), this);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(body_, 1);

    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* none = new QLabel(login.notDevice(), empty_);
    none->setObjectName(QStringLiteral("notDevice"));
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("font-size: 18px; color: #333333;"));
    auto* hint = new QLabel(login.deviceNotRegistered(), empty_);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #919090;"));
    emptyColumn->addWidget(none);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);
    body_->addWidget(empty_);
    body_->addWidget(cardsView_);

    connect(refresh_, &QToolButton::clicked, this, [this] { model_->loadData(); });
    connect(close, &QToolButton::clicked, this, [this] { closePage(); });
    connect(&model_->deviceList, &Observable::changed, this, [this] { rebuild(); });
    connect(&model_->isLoading, &Observable::changed, this, [this] { rebuild(); });

    if (context.arguments.isValid()) {
        const NasListRules::Arguments arguments = NasListRules::readArguments(context.arguments);
        model_->setArguments(arguments);
        if (arguments.complete) {
            model_->loadData();
        } else {
            Log::e(QStringLiteral("device list: an argument is not a text"));
        }
    }
    rebuild();
}

NasListPage::~NasListPage()
{
    // The account's details stay nowhere once the list is gone.
    if (QSettings* settings = SpUtil::settings()) {
        for (const QString& key : clearedPreferences) {
            settings->remove(key);
        }
    }
}

PageFactory NasListPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new NasListPage(context); };
}

void NasListPage::closePage()
{
    if (!router_) {
        return;
    }
    if (model_->arguments().from == NasListRules::fromSwitch) {
        router_->replaceAll(QStringLiteral("/home"));
    } else {
        router_->back();
    }
}

NasDeviceCard* NasListPage::makeCard(int index)
{
    const SdkNasListSvr entry = model_->deviceList.at(index);
    NasDeviceCard::Texts texts {model_->deviceStatus(entry), model_->buttonText()};
    std::weak_ptr<NasListViewModel> weak = model_;
    auto* card = new NasDeviceCard(entry, texts, [weak, entry] {
        if (auto model = weak.lock()) {
            model->onItemTap(entry);
        }
    });
    return card;
}

void NasListPage::rebuild()
{
    const bool loading = model_->isLoading.value();
    refresh_->setVisible(!loading);
    spinner_->setVisible(loading);
    const int count = static_cast<int>(model_->deviceList.size());
    if (count == 0 && !loading) {
        cardsView_->setCards({});
        body_->setCurrentWidget(empty_);
        return;
    }
    std::vector<QWidget*> cards;
    for (int index = 0; index < count; ++index) {
        cards.push_back(makeCard(index));
    }
    cardsView_->setCards(std::move(cards));
    body_->setCurrentWidget(cardsView_);
}

std::vector<NasDeviceCard*> NasListPage::cards() const
{
    std::vector<NasDeviceCard*> shown;
    if (body_->currentWidget() != cardsView_) {
        return shown;
    }
    for (QWidget* card : cardsView_->cards()) {
        if (auto* device = qobject_cast<NasDeviceCard*>(card)) {
            shown.push_back(device);
        }
    }
    return shown;
}

QString NasListPage::layoutName() const
{
    if (body_->currentWidget() != cardsView_) {
        return QStringLiteral("empty");
    }
    return cardsView_->isSingle() ? QStringLiteral("single") : QStringLiteral("grid");
}

void NasListPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    TrianglePainter::paint(painter, height());
}
