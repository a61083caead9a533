#include "app/pages/login/login_mobile_verification_widget.h"

#include "app/pages/login/login_checks.h"
#include "nas_core/error/error_extension.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCryptographicHash>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int circleSize = 28;
constexpr int barWidth = 60;

// The numbered circles joined by bars; filled once their step is reached.
class ProgressHeader : public QWidget {
public:
    ProgressHeader(const ObservableValue<bool>& two, const ObservableValue<bool>& three, QWidget* parent)
        : QWidget(parent)
        , two_(two)
        , three_(three)
    {
        setObjectName(QStringLiteral("verificationProgress"));
        setFixedHeight(circleSize + 4);
        connect(&two_, &Observable::changed, this, [this] { update(); });
        connect(&three_, &Observable::changed, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int total = 3 * circleSize + 2 * (barWidth + 8);
        int x = (width() - total) / 2;
        const int y = 2;
        const std::array<bool, 3> reached {true, two_.value(), three_.value()};
        const QColor faint = LoginWidgets::accent.lighter(160);
        for (int index = 0; index < 3; ++index) {
            const QRect circle(x, y, circleSize, circleSize);
            painter.setPen(QPen(LoginWidgets::accent, 1.5));
            painter.setBrush(reached[static_cast<std::size_t>(index)] ? LoginWidgets::accent : QColor(Qt::white));
            painter.drawEllipse(circle);
            painter.setPen(reached[static_cast<std::size_t>(index)] ? QColor(Qt::white) : LoginWidgets::accent);
            painter.drawText(circle, Qt::AlignCenter, QString::number(index + 1));
            x += circleSize + 4;
            if (index < 2) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(reached[static_cast<std::size_t>(index) + 1] ? LoginWidgets::accent : faint);
                painter.drawRoundedRect(QRect(x, y + circleSize / 2 - 2, barWidth, 4), 2, 2);
                x += barWidth + 4;
            }
        }
    }

private:
    const ObservableValue<bool>& two_;
    const ObservableValue<bool>& three_;
};

QLabel* text(const QString& content, int pointSize, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QCoro::Task<bool> askCode(QPointer<LoginMobileVerificationWidget> view)
{
    if (!view) {
        co_return false;
    }
    QCoro::Task<bool> asking = view->getCode();
    co_return co_await std::move(asking);
}

QString md5Of(const QString& value)
{
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

LoginMobileVerificationWidget::LoginMobileVerificationWidget(std::shared_ptr<LoginSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , account_(sdk_->verifyAccount)
    , code_(new TextController(QString(), this))
    , header_(new ProgressHeader(stepTwoReached_, stepThreeReached_, this))
    , steps_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("loginMobileVerification"));
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(24);
    column->addWidget(header_);
    column->addWidget(steps_);
    steps_->addWidget(stepOneWidget());
    steps_->addWidget(stepTwoWidget());
    steps_->addWidget(stepThirdWidget());
    connect(&step_, &Observable::changed, this, [this] { showStep(); });
    showStep();
}

QWidget* LoginMobileVerificationWidget::stepOneWidget()
{
    const auto& login = nas_file_manager::t().login();
    auto* page = new QWidget(steps_);
    page->setObjectName(QStringLiteral("verificationStepOne"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(18);
    column->addWidget(text(login.newDeviceLoginVerifyTitle(), 18, page, true));
    column->addWidget(new LoadAssetImage(QStringLiteral("login/icon_login_terminal"), 96, 96, page), 0, Qt::AlignHCenter);
    column->addWidget(text(login.newDeviceLoginVerifyDetail(), 13, page));
    column->addWidget(LoginWidgets::primaryButton(login.deviceStartToVerify(), [this] { startToVerify(); }, page));
    column->addStretch(1);
    return page;
}

QWidget* LoginMobileVerificationWidget::stepTwoWidget()
{
    const auto& table = nas_file_manager::t();
    auto* page = new QWidget(steps_);
    page->setObjectName(QStringLiteral("verificationStepTwo"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(14);
    column->addWidget(text(table.login().smsVerify(), 18, page, true));
    column->addWidget(text(table.login().smsVerificationCodeVerification(), 13, page));
    auto* sentTo = text(table.login().verificationCodeSentToPhone({.phone = account_}), 13, page);
    sentTo->setObjectName(QStringLiteral("verificationSentTo"));
    column->addWidget(sentTo);

    MyTextField::Options options;
    options.controller = code_;
    options.hintText = table.login().pleaseEnterVerificationCode();
    options.height = 50;
    options.keyName = QStringLiteral("smsCode");
    options.getVCode = [guard = QPointer<LoginMobileVerificationWidget>(this)] { return askCode(guard); };
    codeField_ = new MyTextField(options, page);
    column->addWidget(codeField_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(LoginWidgets::outlinedButton(table.common().cancel(), [this] { cancel(); }, page));
    buttons->addWidget(LoginWidgets::primaryButton(table.common().ok(), [this] { confirm(); }, page));
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

QWidget* LoginMobileVerificationWidget::stepThirdWidget()
{
    const auto& login = nas_file_manager::t().login();
    auto* page = new QWidget(steps_);
    page->setObjectName(QStringLiteral("verificationStepThree"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(18);
    column->addWidget(
        new LoadAssetImage(QStringLiteral("login/icon_terminal_verification_success"), 96, 96, page), 0, Qt::AlignHCenter);
    column->addWidget(text(login.securityVerificationSuccess(), 16, page, true));
    column->addWidget(LoginWidgets::primaryButton(login.loginNow(), [this] { loginNow(); }, page));
    column->addStretch(1);
    return page;
}

void LoginMobileVerificationWidget::showStep()
{
    steps_->setCurrentIndex(static_cast<int>(step_.value()));
    auto* effect = new QGraphicsOpacityEffect(steps_->currentWidget());
    steps_->currentWidget()->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, effect, [widget = QPointer<QWidget>(steps_->currentWidget())] {
        if (widget) {
            widget->setGraphicsEffect(nullptr);
        }
    });
    fade->start();
}

void LoginMobileVerificationWidget::startToVerify()
{
    stepTwoReached_ = true;
    step_ = WidgetType::SECOND;
}

void LoginMobileVerificationWidget::cancel()
{
    sdk_->verifyAccount = QString();
    sdk_->showVerify = false; // the page drops this view
}

QCoro::Task<bool> LoginMobileVerificationWidget::getCode()
{
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    if (account_.isEmpty()) {
        sdk->toast(nas_file_manager::t().mine().phoneNumberCannotBeEmpty());
        co_return false;
    }
    const bool byEmail = LoginChecks::isEmail(account_);
    QCoro::Task<bool> asking = byEmail ? sdk->getCode(QString(), account_, QString(), sdk->verifySn)
                                       : sdk->getCode(account_, QString(), QString(), sdk->verifySn);
    co_return co_await std::move(asking);
}

QCoro::Task<> LoginMobileVerificationWidget::confirm()
{
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    const QString code = code_->text();
    if (code.isEmpty()) {
        sdk->toast(nas_file_manager::t().login().pleaseEnterVerificationCode());
        co_return;
    }
    const std::shared_ptr<UserRepository> users = sdk->users();
    if (!users) {
        co_return;
    }
    NasUser::LoginOptions options;
    options.captcha = code;
    QString digest = NasUser::md5sum(sdk->verifyPassword);
    if (sdk->verifyByUserName) {
        options.accountType = QStringLiteral("userName");
        digest = md5Of(sdk->verifyPassword);
    }
    const QPointer<LoginMobileVerificationWidget> guard(this);
    QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = users->login(account_, digest, options);
    const SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
    if (!guard) {
        co_return;
    }
    if (response.status) {
        stepThreeReached_ = true;
        step_ = WidgetType::THIRD;
        co_return;
    }
    sdk->toast(ErrorExtension::getErrorCode(response.msg));
}

QCoro::Task<> LoginMobileVerificationWidget::loginNow()
{
    const QPointer<Router> router(Router::of(this));
    QCoro::Task<NasAnswer> probing = NasUser::isHomeNas();
    co_await std::move(probing);
    if (router) {
        router->replaceAll(QStringLiteral("/home"));
    }
}
