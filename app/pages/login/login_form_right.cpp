#include "app/pages/login/login_form_right.h"

#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/repository/user_login_events.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QLabel* label(int pointSize, QWidget* parent)
{
    auto* text = new QLabel(parent);
    QFont font = text->font();
    font.setPixelSize(pointSize);
    text->setFont(font);
    return text;
}

} // namespace

LoginFormRight::LoginFormRight(std::shared_ptr<LoginSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , users_(sdk_->users())
    , lead_(label(16, this))
    , image_(new QLabel(this))
    , cover_(new QWidget(this))
    , coverText_(new QLabel(cover_))
    , hint_(label(13, this))
    , network_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("loginFormRight"));
    lead_->setAlignment(Qt::AlignCenter);
    lead_->setTextFormat(Qt::RichText);
    hint_->setAlignment(Qt::AlignCenter);

    image_->setObjectName(QStringLiteral("qrImage"));
    image_->setFixedSize(imageSize, imageSize);
    image_->setAlignment(Qt::AlignCenter);
    image_->setCursor(Qt::PointingHandCursor);
    image_->installEventFilter(this);
    cover_->setObjectName(QStringLiteral("qrExpiredCover"));
    cover_->setFixedSize(imageSize, imageSize);
    cover_->setAttribute(Qt::WA_StyledBackground, true);
    cover_->setCursor(Qt::PointingHandCursor);
    cover_->setStyleSheet(QStringLiteral("#qrExpiredCover { background: rgba(0, 0, 0, 204); } QLabel { color: white; }"));
    auto* coverColumn = new QVBoxLayout(cover_);
    coverColumn->setContentsMargins(12, 12, 12, 12);
    coverColumn->setSpacing(10);
    coverColumn->addStretch(1);
    coverText_->setAlignment(Qt::AlignCenter);
    coverText_->setWordWrap(true);
    coverText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    coverColumn->addWidget(coverText_);
    auto* refreshIcon = new LoadAssetImage(QStringLiteral("login/icon_scan_refresh"), 28, 28, cover_, QColor(Qt::white));
    refreshIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    coverColumn->addWidget(refreshIcon, 0, Qt::AlignHCenter);
    coverColumn->addStretch(1);
    cover_->installEventFilter(this);
    cover_->hide();

    auto* stack = new QGridLayout;
    stack->addWidget(image_, 0, 0, Qt::AlignCenter);
    stack->addWidget(cover_, 0, 0, Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);
    column->addWidget(lead_);
    column->addLayout(stack);
    column->addWidget(hint_);
    column->addStretch(1);
    retranslate();

    subscription_ = NasEventBus::on<UserLoginEvent>([guard = QPointer<LoginFormRight>(this)](const UserLoginEvent& event) {
        if (guard) {
            guard->onUserLogin(event.code, event.accountType.has_value());
        }
    });
    follow();
}

LoginFormRight::~LoginFormRight()
{
    Log::i(QStringLiteral("dispose"));
    subscription_.cancel();
    if (loading_) {
        loading_->abort();
    }
    if (users_) {
        users_->resetTimer();
    }
}

void LoginFormRight::follow()
{
    if (!users_) {
        showState(ImageState::failed);
        return;
    }
    pathNotifier_ = users_->bindableQrCodePath().addNotifier([this] { loadImage(users_->qrCodePath()); });
    expiredNotifier_ = users_->bindableQrCodeExpired().addNotifier([this] { cover_->setVisible(coverShown()); });
    // A code shown before stopped ticking when its panel went: ask for a fresh one rather than
    // show one that may have expired unnoticed.
    if (!users_->qrCodePath().isEmpty() && !users_->isQrCodeTimerActive() && !users_->qrCodeExpired()) {
        refresh();
    }
    loadImage(users_->qrCodePath());
    cover_->setVisible(coverShown());
}

bool LoginFormRight::coverShown() const
{
    return users_ != nullptr && users_->qrCodeExpired();
}

void LoginFormRight::refresh()
{
    if (users_) {
        users_->handleScan();
    }
}

void LoginFormRight::loadImage(const QString& address)
{
    if (loading_) {
        loading_->abort();
    }
    shownAddress_ = address;
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty()) {
        showState(ImageState::loading);
        return;
    }
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        showState(ImageState::failed);
        return;
    }
    showState(ImageState::loading);
    QNetworkRequest request(url);
    request.setSslConfiguration(NasHttpClient::sslConfiguration());
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    loading_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::OperationCanceledError || address != shownAddress_) {
            return;
        }
        QPixmap pixmap;
        if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll())) {
            showState(ImageState::failed);
            return;
        }
        image_->setPixmap(pixmap.scaled(imageSize, imageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        showState(ImageState::shown);
    });
}

void LoginFormRight::showState(ImageState state)
{
    imageState_ = state;
    switch (state) {
    case ImageState::loading:
        image_->clear();
        image_->setText(QStringLiteral("…"));
        image_->setStyleSheet(QStringLiteral("#qrImage { background: white; color: #A3A3A3; border: 1px solid #EEEEEE; }"));
        break;
    case ImageState::failed:
        image_->clear();
        image_->setText(nas_file_manager::t().mine().loadingFailed());
        image_->setStyleSheet(QStringLiteral("#qrImage { background: #A3A3A3; color: white; }"));
        break;
    case ImageState::shown:
        image_->setStyleSheet(QStringLiteral("#qrImage { background: white; }"));
        break;
    }
}

QCoro::Task<> LoginFormRight::onUserLogin(int code, bool hasAccountType)
{
    if (code == UserLoginEvent::notSignedIn) {
        handledCount_ = 0;
        sdk_->toast(nas_file_manager::t().login().refuseLogin());
        co_return;
    }
    if (code != UserLoginEvent::signedIn || handledCount_ > 0) {
        co_return;
    }
    const QPointer<LoginFormRight> guard(this);
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    SpUtil::putInt(QStringLiteral("loginMode"), hasAccountType ? loginModeAccount : loginModePhone);
    ++handledCount_;
    QPointer<Router> router(Router::of(this));
    QCoro::Task<NasAnswer> probing = NasUser::isHomeNas();
    co_await std::move(probing);
    if (!guard) {
        co_return;
    }
    if (auto strategy = WorkerContext::current().instances().find<StrategyModel>()) {
        QCoro::Task<> loading = strategy->loadData();
        co_await std::move(loading);
        if (!guard) {
            co_return;
        }
    }
    if (router) {
        router->replaceAll(QStringLiteral("/home"));
    }
    sdk->toast(nas_file_manager::t().login().success());
}

bool LoginFormRight::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == image_ || watched == cover_) && event->type() == QEvent::MouseButtonRelease) {
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginFormRight::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void LoginFormRight::retranslate()
{
    const auto& login = nas_file_manager::t().login();
    lead_->setText(QStringLiteral("%1<span style=\"color:%2\">&nbsp;%3&nbsp;</span>%4")
                       .arg(login.pleaseUse().toHtmlEscaped(), LoginWidgets::accent.name(),
                           login.brontalApp().toHtmlEscaped(), login.scanCodeLogin().toHtmlEscaped()));
    hint_->setText(login.appFileScan());
    coverText_->setText(login.qrCodeInvalid());
    if (imageState_ == ImageState::failed) {
        image_->setText(nas_file_manager::t().mine().loadingFailed());
    }
}
