/*
 * Shows a QR code whose address comes from the user repository, and completes the sign-in when a
 * login event reports success. Two inputs drive the picture: the repository's path and expiry
 * properties, and the state of the SDK's code request. Both end in showImageState(), which sets
 * the image and the two covers together. A click on any of the three asks for a new code, whose
 * address then arrives through the path property. Login events take a separate path through
 * onUserLogin(), whose result leaves as an outcome signal.
 */
#include "app/pages/login/login_form_right.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_sdk.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_login_events.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QSslConfiguration>
#include <QVBoxLayout>

namespace {

// The size is applied in pixels: 16 gives text 16 pixels high whatever the screen's point scaling.
QLabel* label(int pointSize, QWidget* parent)
{
    auto* text = new QLabel(parent);
    QFont font = text->font();
    font.setPixelSize(pointSize);
    text->setFont(font);
    return text;
}

// A box the size of the image over it: a text and the refresh icon below it, on `background`.
QWidget* coverBox(const QString& name, const QColor& background, QLabel* text, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    auto* cover = new QWidget(parent);
    cover->setObjectName(name);
    cover->setFixedSize(LoginFormRight::imageSize, LoginFormRight::imageSize);
    cover->setAttribute(Qt::WA_StyledBackground, true);
    cover->setCursor(Qt::PointingHandCursor);
    // The background is tied to the object name, so it colours only the box, while the QLabel rule
    // reaches the text inside it.
    cover->setStyleSheet(QStringLiteral("#%1 { background: %2; } QLabel { color: %3; }")
                             .arg(name, cssColor(background), cssColor(palette.onAccent)));
    auto* column = new QVBoxLayout(cover);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addStretch(1);
    // The label arrives without a parent; from here the cover owns it.
    text->setParent(cover);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // The text and the icon let the mouse through, so a click on them reaches the cover, which
    // carries the event filter.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
    auto* refreshIcon = new LoadAssetImage(QStringLiteral("login/icon_scan_refresh"), 28, 28, cover, palette.onAccent);
    refreshIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(refreshIcon, 0, Qt::AlignHCenter);
    column->addStretch(1);
    cover->hide();
    return cover;
}

// Black at 80 % over the code.
QColor expiredShade()
{
    QColor shade = NasPalette::current().backdrop;
    // 204 of 255 is 0.8.
    shade.setAlpha(204);
    return shade;
}

} // namespace

// The repository is fetched through the member because the parameter has already been moved from;
// this needs sdk_ to be declared before users_. The repository may be null, which follow()
// handles.
LoginFormRight::LoginFormRight(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
    QWidget* parent)
    : LoginTabView(parent)
    , sdk_(std::move(sdk))
    , flows_(std::move(flows))
    , users_(sdk_->users())
    , lead_(label(16, this))
    , image_(new QLabel(this))
    , coverText_(new QLabel)
    , failedText_(new QLabel)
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
    cover_ = coverBox(QStringLiteral("qrExpiredCover"), expiredShade(), coverText_, this);
    cover_->installEventFilter(this);
    failedCover_ = coverBox(QStringLiteral("qrFailedCover"), NasPalette::current().faintText, failedText_, this);
    failedCover_->installEventFilter(this);

    // All three share one grid cell, so the covers lie exactly over the image. They are not shown
    // together, as coverShown() is false in the failed state.
    auto* stack = new QGridLayout;
    stack->addWidget(image_, 0, 0, Qt::AlignCenter);
    stack->addWidget(failedCover_, 0, 0, Qt::AlignCenter);
    stack->addWidget(cover_, 0, 0, Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);
    column->addWidget(lead_);
    column->addLayout(stack);
    column->addWidget(hint_);
    column->addStretch(1);
    retranslate();

    // The event is only borrowed, so its code and the presence of an account type are passed on as
    // values, which the coroutine can keep across its wait.
    subscription_ = NasEventBus::on<UserLoginEvent>([this, alive = PageGuard {this}](const UserLoginEvent& event) {
        if (alive) {
            onUserLogin(event.code, event.accountType.has_value());
        }
    });
    // Comes last because it sets the image state, which needs the image and both covers to exist.
    follow();
}

LoginFormRight::~LoginFormRight()
{
    Log::i(QStringLiteral("dispose"));
    subscription_.cancel();
    // abort() emits finished at once, so the handler runs here while the members still exist; it
    // clears loading_ and returns on the cancellation.
    if (loading_ != nullptr) {
        loading_->abort();
    }
    if (users_) {
        users_->resetTimer();
    }
}

void LoginFormRight::follow()
{
    // Without a repository nothing is connected, so followRequest() and the path handler can use
    // users_ unchecked.
    if (!users_) {
        showImageState(ImageState::failed);
        return;
    }
    // The notifiers run on later changes only, so the present values are applied by hand at the
    // end of this method. Both registrations last as long as their members.
    pathNotifier_ = users_->bindableQrCodePath().addNotifier([this] { loadImage(users_->qrCodePath()); });
    expiredNotifier_ = users_->bindableQrCodeExpired().addNotifier([this] { cover_->setVisible(coverShown()); });
    connect(&sdk_->qrCodeRequest, &Observable::changed, this, [this] { followRequest(); });
    // A code shown before stopped ticking when its panel went: ask for a fresh one rather than
    // show one that may have expired unnoticed.
    if (!users_->qrCodePath().isEmpty() && !users_->isQrCodeTimerActive() && !users_->qrCodeExpired()) {
        // A code already marked as expired does not come here: it keeps its cover and waits for a
        // click.
        refresh();
    }
    loadImage(users_->qrCodePath());
    cover_->setVisible(coverShown());
    followRequest();
}

void LoginFormRight::followRequest()
{
    switch (sdk_->qrCodeRequest.value()) {
    case LoginSdk::QrCodeRequest::failed:
        // The code on show (if any) is no longer the one to scan.
        if (loading_ != nullptr) {
            // Stopped before the state changes, so that a late image cannot turn the failed state
            // back into a shown one.
            loading_->abort();
        }
        showImageState(ImageState::failed);
        break;
    case LoginSdk::QrCodeRequest::shown:
        // The path notifier stays silent when the address has not changed, so a failed picture is
        // loaded again from here.
        if (imageState_ == ImageState::failed) {
            loadImage(users_->qrCodePath());
        }
        break;
    case LoginSdk::QrCodeRequest::pending:
        // The picture stays as it is; a click on a failed one has already moved it to loading in
        // refresh().
        break;
    }
}

bool LoginFormRight::coverShown() const
{
    // The expiry cover gives way to the failed cover, even when the code has also expired.
    return users_ != nullptr && users_->qrCodeExpired() && imageState_ != ImageState::failed;
}

void LoginFormRight::refresh()
{
    // Only a failed picture changes at once. A code on show stays until its replacement arrives.
    if (imageState_ == ImageState::failed) {
        showImageState(ImageState::loading);
    }
    sdk_->requestQrCode();
}

void LoginFormRight::loadImage(const QString& address)
{
    // The old reply's handler runs inside abort() and clears loading_ before the new request is
    // stored there.
    if (loading_ != nullptr) {
        loading_->abort();
    }
    shownAddress_ = address;
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty()) {
        // No address means either that the request was refused or that its answer is still to
        // come; the request state tells which.
        showImageState(sdk_->qrCodeRequest.value() == LoginSdk::QrCodeRequest::failed ? ImageState::failed
                                                                                      : ImageState::loading);
        return;
    }
    // An address that strict parsing rejects, or one with a scheme such as http, shows the failed
    // cover without any request being sent.
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        showImageState(ImageState::failed);
        return;
    }
    showImageState(ImageState::loading);
    QNetworkRequest request(url);
    // The program's trust store; the peer is always checked.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    loading_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        // Only the current reply clears the pointer; an older one must not wipe out its
        // successor's.
        if (loading_ == reply) {
            loading_ = nullptr;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError || address != shownAddress_) {
            return;
        }
        QPixmap pixmap;
        // The bytes are decoded only when the transfer had no error, and bytes that are no image
        // count as a failure too.
        if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll())) {
            showImageState(ImageState::failed);
            return;
        }
        // Fitted into the square without distortion: 320 x 320 becomes 160 x 160, and 320 x 160
        // would become 160 x 80.
        image_->setPixmap(pixmap.scaled(imageSize, imageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        showImageState(ImageState::shown);
    });
}

void LoginFormRight::showImageState(ImageState state)
{
    const NasPalette& palette = NasPalette::current();
    // Stored before the covers are set, because coverShown() reads it.
    imageState_ = state;
    switch (state) {
    case ImageState::loading:
        image_->clear();
        image_->setText(QStringLiteral("…"));
        image_->setStyleSheet(QStringLiteral("#qrImage { background: %1; color: %2; border: 1px solid %3; }")
                                  .arg(cssColor(palette.surface), cssColor(palette.faintText), cssColor(palette.hairline)));
        break;
    case ImageState::failed:
        image_->clear();
        image_->setStyleSheet(QStringLiteral("#qrImage { background: %1; }").arg(cssColor(palette.faintText)));
        break;
    case ImageState::shown:
        // The pixmap is left alone here, as loadImage() has just set it.
        image_->setStyleSheet(QStringLiteral("#qrImage { background: %1; }").arg(cssColor(palette.surface)));
        break;
    }
    failedCover_->setVisible(state == ImageState::failed);
    cover_->setVisible(coverShown());
}

QCoro::Task<> LoginFormRight::onUserLogin(int code, bool hasAccountType)
{
    if (code == UserLoginEvent::notSignedIn) {
        // A refusal opens the way for the next success, which would otherwise be ignored once one
        // has been handled.
        handledCount_ = 0;
        Q_EMIT outcomeReady(AccountSignInOutcome {.message = nas_file_manager::t().login().refuseLogin()});
        co_return;
    }
    // Only the first success counts: of two in a row the second is dropped, but success, refusal,
    // success completes the sign-in twice.
    if (code != UserLoginEvent::signedIn || handledCount_ > 0) {
        co_return;
    }
    const PageGuard alive {this};
    // This copy keeps the controller alive through the wait, even if the tab is deleted meanwhile.
    const std::shared_ptr<AccountSignInController> flows = flows_;
    // Counted before the wait, so a second event arriving during it is dropped.
    ++handledCount_;
    QCoro::Task<AccountSignInOutcome> completing = flows->completeQrSignIn(hasAccountType);
    const AccountSignInOutcome outcome = co_await std::move(completing);
    if (!alive) {
        co_return;
    }
    Q_EMIT outcomeReady(outcome);
}

bool LoginFormRight::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == image_ || watched == cover_ || watched == failedCover_) && event->type() == QEvent::MouseButtonRelease) {
        refresh();
        // The click is used up here and does not reach the widget itself.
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
    const auto& table = nas_file_manager::t();
    const auto& login = table.login();
    // The label reads rich text, so each translated piece is escaped before it is placed between
    // the tags.
    lead_->setText(QStringLiteral("%1<span style=\"color:%2\">&nbsp;%3&nbsp;</span>%4")
                       .arg(login.pleaseUse().toHtmlEscaped(), cssColor(NasPalette::current().accent),
                           login.brontalApp().toHtmlEscaped(), login.scanCodeLogin().toHtmlEscaped()));
    hint_->setText(login.appFileScan());
    coverText_->setText(login.qrCodeInvalid());
    failedText_->setText(table.mine().loadingFailed());
}
