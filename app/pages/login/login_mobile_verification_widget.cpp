/*
 * Leads the user through three pages that verify an account by code, with a progress header above
 * them. The observable step_ selects the page, while two separate flags fill the header. A button
 * moves from the first page to the second, but only a verified outcome from the controller opens
 * the third. The account is fixed when the widget is built; the password and the device's serial
 * are read from the SDK when needed. The coroutines hold their own reference to the object they
 * wait on, and those that touch the widget afterwards first check that it still exists.
 */
#include "app/pages/login/login_mobile_verification_widget.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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
    // References are kept rather than copies, so each repaint reads the current flags. The flags
    // must exist before the header is built, which their place ahead of header_ in the class
    // ensures.
    ProgressHeader(const ObservableValue<bool>& two, const ObservableValue<bool>& three, QWidget* parent)
        : QWidget(parent)
        , two_(two)
        , three_(three)
    {
        setObjectName(QStringLiteral("verificationProgress"));
        // Two pixels are left above and below the circles, room for the outline, which is drawn
        // half outside its rectangle.
        setFixedHeight(circleSize + 4);
        connect(&two_, &Observable::changed, this, [this] { update(); });
        connect(&three_, &Observable::changed, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Three circles and two bars, each bar with a gap of 4 on both sides: 84 + 136 = 220. In
        // the panel's width of 349 the row starts at x = 64, with circles at 64, 160 and 256.
        const int total = 3 * circleSize + 2 * (barWidth + 8);
        int x = (width() - total) / 2;
        const int y = 2;
        // The first step counts as reached from the start.
        const std::array<bool, 3> reached {true, two_.value(), three_.value()};
        const NasPalette& palette = NasPalette::current();
        const QColor& faint = palette.accentLine;
        for (int index = 0; index < 3; ++index) {
            const QRect circle(x, y, circleSize, circleSize);
            painter.setPen(QPen(palette.accent, 1.5));
            painter.setBrush(reached[static_cast<std::size_t>(index)] ? palette.accent : palette.surface);
            painter.drawEllipse(circle);
            painter.setPen(reached[static_cast<std::size_t>(index)] ? palette.onAccent : palette.accent);
            painter.drawText(circle, Qt::AlignCenter, QString::number(index + 1));
            x += circleSize + 4;
            if (index < 2) {
                painter.setPen(Qt::NoPen);
                // A bar takes the state of the circle after it, so it fills together with the step
                // it leads to.
                painter.setBrush(reached[static_cast<std::size_t>(index) + 1] ? palette.accent : faint);
                // The bar is 4 high and starts at 2 + 14 - 2 = 14, which centres it on the
                // circles' middle at 16.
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

} // namespace

// The account is copied once, so this view keeps its own when cancel() clears the SDK's.
LoginMobileVerificationWidget::LoginMobileVerificationWidget(std::shared_ptr<LoginSdk> sdk,
    std::shared_ptr<AccountSignInController> flows, QWidget* parent)
    : LoginTabView(parent)
    , sdk_(std::move(sdk))
    , flows_(std::move(flows))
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
    // The pages must be added in the order of WidgetType, because showStep() uses the enum's value
    // as the page index.
    steps_->addWidget(stepOneWidget());
    steps_->addWidget(stepTwoWidget());
    steps_->addWidget(stepThirdWidget());
    connect(&step_, &Observable::changed, this, [this] { showStep(); });
    // The signal reports changes only, so the first page is shown by hand.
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
    // The account is written into the text once, when the page is built, which fits an account_
    // that does not change afterwards.
    auto* sentTo = text(table.login().verificationCodeSentToPhone({.phone = account_}), 13, page);
    sentTo->setObjectName(QStringLiteral("verificationSentTo"));
    column->addWidget(sentTo);

    MyTextField::Options options;
    // The field writes into the same controller that confirm() reads the code from.
    options.controller = code_;
    options.hintText = table.login().pleaseEnterVerificationCode();
    options.height = 50;
    options.keyName = QStringLiteral("smsCode");
    // The field is this view's child: it asks only while the view lives.
    options.getVCode = [this] { return getCode(); };
    codeField_ = new MyTextField(options, page);
    connect(codeField_, &MyTextField::submitted, this, [this] { confirm(); });
    column->addWidget(codeField_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(LoginWidgets::outlinedButton(table.common().cancel(), [this] { cancel(); }, page));
    buttons->addWidget(LoginWidgets::primaryButton(table.common().ok(), [this] { confirm(); }, page));
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

// Built along with the other pages, though it comes into view only after confirm() has had a
// verified outcome.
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
    // A new effect for every change: the page takes ownership of it and deletes any effect it
    // still had. The animation is the effect's child and goes with it.
    auto* effect = new QGraphicsOpacityEffect(steps_->currentWidget());
    steps_->currentWidget()->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect is the step's child, so the step lives as long as this connection.
    connect(fade, &QPropertyAnimation::finished, effect, [widget = steps_->currentWidget()] {
        widget->setGraphicsEffect(nullptr);
    });
    fade->start();
}

void LoginMobileVerificationWidget::startToVerify()
{
    // The flag only fills the header; the page itself is turned by step_. No code is requested
    // here, that is left to the code field through getCode().
    stepTwoReached_ = true;
    step_ = WidgetType::SECOND;
}

void LoginMobileVerificationWidget::cancel()
{
    // The account is cleared first, because the next assignment may end this view and no member
    // should be used after it.
    sdk_->verifyAccount = QString();
    sdk_->showVerify = false; // the page drops this view
}

QCoro::Task<bool> LoginMobileVerificationWidget::getCode()
{
    // The SDK must outlast the wait even if the view does not, and after the wait no member is
    // touched, so no guard is needed.
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    // Without an account nothing is sent: the user gets a message and the caller gets false.
    if (account_.isEmpty()) {
        sdk->toast(nas_file_manager::t().mine().phoneNumberCannotBeEmpty());
        co_return false;
    }
    // The account decides the way: an e-mail address is passed as the second argument, anything
    // else as the first, and the other one stays empty.
    const bool byEmail = LoginChecks::isEmail(account_);
    QCoro::Task<bool> asking = byEmail ? sdk->getCode(QString(), account_, QString(), sdk->verifySn)
                                       : sdk->getCode(account_, QString(), QString(), sdk->verifySn);
    co_return co_await std::move(asking);
}

QCoro::Task<> LoginMobileVerificationWidget::confirm()
{
    const PageGuard alive {this};
    const std::shared_ptr<AccountSignInController> flows = flows_;
    NewDeviceCodeRequest request;
    // The password and the user-name flag are read at the moment of confirming, the account from
    // the copy taken at construction.
    request.check = NewDeviceCheck {account_, sdk_->verifyPassword, sdk_->verifyByUserName};
    request.code = code_->text();
    QCoro::Task<AccountSignInOutcome> confirming = flows->confirmNewDevice(std::move(request));
    const AccountSignInOutcome outcome = co_await std::move(confirming);
    // The view may have gone during the wait, for example through cancel(), and then neither the
    // step nor the signal may be touched.
    if (!alive) {
        co_return;
    }
    // Any other outcome leaves the second page in place, so the user can enter a code again.
    if (outcome.next == AccountSignInOutcome::Next::verified) {
        stepThreeReached_ = true;
        step_ = WidgetType::THIRD;
    }
    // Sent in both cases and after the step has moved, so a receiver already finds the new step.
    Q_EMIT outcomeReady(outcome);
}

// Moves no step of its own: the controller's answer, success or not, goes out as an outcome for
// the page to act on.
QCoro::Task<> LoginMobileVerificationWidget::loginNow()
{
    const PageGuard alive {this};
    const std::shared_ptr<AccountSignInController> flows = flows_;
    QCoro::Task<AccountSignInOutcome> entering = flows->enterHome();
    const AccountSignInOutcome outcome = co_await std::move(entering);
    // Entering may take the sign-in page away before the wait ends; then there is nobody left to
    // report to.
    if (!alive) {
        co_return;
    }
    Q_EMIT outcomeReady(outcome);
}
