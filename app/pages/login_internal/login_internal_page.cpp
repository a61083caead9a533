/*
 * Runs the local sign-in form: it gathers the typed fields, lets the LAN controller sign in and
 * goes to the home page on success. Two other pages can fill the form, the history and the scan;
 * each is pushed on the router and its answer awaited. State kept outside the text fields, such as
 * full phone number, country and serial, is held in members and collected in login. The waits are
 * guarded, because the page may be closed before they end.
 */
#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/overlay_spinner.h"
#include "app/pages/login_internal/lan_sign_in_controller.h"
#include "app/pages/login_internal/login_internal_page_tabs.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_router/router.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace LoginInternalRules;

// Works on its own copy of the services, so the given key store reaches only the LAN controller
// and leaves those of the SDK object unchanged.
LoginSdk::Services withKeyStore(LoginSdk::Services services, std::shared_ptr<SecureKeyStore> keyStore)
{
    services.keyStore = std::move(keyStore);
    return services;
}

} // namespace

// The country starts from the interface language, CN for "zh" and US for any other, until the
// phone field reports a different choice.
LoginInternalPage::LoginInternalPage(const RouteContext& context, std::shared_ptr<LoginSdk> sdk,
    std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , lan_(std::make_shared<LanSignInController>(withKeyStore(sdk_->services(), std::move(keyStore))))
    , flows_(std::make_shared<AccountSignInController>(sdk_->services()))
    , context_(context.page())
    , address_(new TextController(QString(), this))
    , password_(new TextController(QString(), this))
    , email_(new TextController(QString(), this))
    , userName_(new TextController(QString(), this))
    , countryIsoCode_(LoginChecks::interfaceLanguage() == QLatin1String("zh") ? QStringLiteral("CN")
                                                                               : QStringLiteral("US"))
{
    setObjectName(QStringLiteral("loginInternalPage"));
    const QString surface = cssColor(NasPalette::current().surface);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#loginInternalPage { background: %1; }").arg(surface));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginInternalScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("loginInternalContent"));
    content->setStyleSheet(QStringLiteral("#loginInternalContent { background: %1; }").arg(surface));
    // The column in the middle; lower than its height, the page scrolls.
    auto* middle = new QVBoxLayout(content);
    middle->setContentsMargins(20, 90, 20, 40);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    // tabs_, views_ and phone_ are not set in this constructor's own lines, so the column has to
    // be built before the connections further down use them.
    centre->addWidget(buildColumn());
    centre->addStretch(1);
    middle->addStretch(1);
    middle->addLayout(centre);
    middle->addStretch(1);
    scroll->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);

    language_ = new TranslationSelect(std::nullopt, this);
    language_->setObjectName(QStringLiteral("loginInternalLanguage"));
    // The language selector is in no layout here, so it has to be lifted above the scroll area
    // that fills the page.
    language_->raise();

    connect(tabs_, &LoginInternalPageTabs::currentChanged, this, [this](int index) { views_->setCurrentIndex(index); });
    // The last reported full number is kept for login, which asks the field itself as long as
    // nothing has been reported.
    connect(phone_, &LoginPhoneField::numberChanged, this, [this](const QString& full) { fullPhone_ = full; });
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { countryIsoCode_ = region; });
    // Started once the page is made, so that whoever opened it sees the form being filled.
    QTimer::singleShot(0, this, [this] {
        checkKeyStore();
        reloadData();
    });
}

LoginInternalPage::~LoginInternalPage() = default;

PageFactory LoginInternalPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        auto sdk = std::make_shared<LoginSdk>(LoginSdk::defaultServices());
        // The page goes on with the object that the registry returns from put, not necessarily the
        // one handed in.
        if (context.controllers != nullptr) {
            sdk = context.controllers->put(std::move(sdk));
        }
        return new LoginInternalPage(context, std::move(sdk), keyStoreOfWorker());
    };
}

bool LoginInternalPage::international() const
{
    return sdk_->region() == AppRegion::international;
}

int LoginInternalPage::currentTab() const
{
    return tabs_->currentIndex();
}

// isHidden reflects the note's own show or hide, so the answer is right even when the page itself
// is not on screen; isVisible would be false then.
bool LoginInternalPage::passwordNotRemembered() const
{
    return !keyStoreNote_->isHidden();
}

// Sets the view directly as well, so the two agree without relying on currentChanged being
// emitted.
void LoginInternalPage::selectTab(int index)
{
    tabs_->setCurrentIndex(index);
    views_->setCurrentIndex(index);
}

QCoro::Task<> LoginInternalPage::checkKeyStore()
{
    const PageGuard alive {this};
    // The local pointer keeps the controller alive through the wait even if the page, which also
    // holds it, is destroyed.
    const std::shared_ptr<LanSignInController> lan = lan_;
    auto asking = lan->keyStoreAnswers();
    const bool answers = co_await std::move(asking);
    if (alive && !answers) {
        showPasswordNote();
    }
}

void LoginInternalPage::showPasswordNote()
{
    keyStoreNote_->show();
}

QCoro::Task<> LoginInternalPage::openHistory()
{
    if (context_.router == nullptr) {
        co_return;
    }
    const PageGuard alive {this};
    QFuture<QVariant> closing = context_.router->push(QStringLiteral("/loginInternalHistory"));
    const QVariant answer = co_await std::move(closing);
    // Leaving the history without picking a row answers with an invalid value, which does not
    // convert, so the form stays as it was.
    if (!alive || !answer.canConvert<SdkLoginInfo>()) {
        co_return;
    }
    setData(answer.value<SdkLoginInfo>());
}

QCoro::Task<> LoginInternalPage::openScan()
{
    if (context_.router == nullptr) {
        co_return;
    }
    const PageGuard alive {this};
    QFuture<QVariant> closing = context_.router->push(QStringLiteral("/loginInternalScan"));
    const QVariant answer = co_await std::move(closing);
    // Any answer other than a map counts as nothing picked and leaves the form untouched.
    if (!alive || answer.typeId() != QMetaType::QVariantMap) {
        co_return;
    }
    applyScanResult(answer.toMap());
}

// The first tab of the international form has its own reset page; all other cases open the dialog,
// prefilled with the typed e-mail.
void LoginInternalPage::openForgotPassword()
{
    if (international() && currentTab() == 0) {
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/accountResetPwd"));
        }
        return;
    }
    // The callbacks capture the router and the SDK object instead of this, so they stay valid if
    // the page goes away while the dialog is open. The router has its own guard as it is held by a
    // plain pointer.
    Router* router = context_.router;
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    LoginForgotPwdWidget::show(context_.dialogs, flows_, email_->text(),
        [router, alive = PageGuard {router}](const AccountSignInOutcome& outcome) {
            if (alive) {
                router->push(outcome.route, outcome.arguments);
            }
        },
        [sdk](const AccountSignInOutcome& outcome) { sdk->toast(outcome.message); });
}

QCoro::Task<> LoginInternalPage::login()
{
    // A second press while a sign-in is running is ignored, so only one request is under way per
    // page.
    if (busy_) {
        co_return;
    }
    const PageGuard alive {this};
    const std::shared_ptr<LanSignInController> lan = lan_;
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    LanSignInRequest request;
    // All fields are read before the first wait, so edits made while the request runs do not
    // change what is sent or remembered.
    request.address = address_->text();
    request.password = password_->text();
    // The same tab index can mean different account kinds, so the region takes part in the choice.
    request.kind = accountKindOf(international(), currentTab());
    request.userName = userName_->text();
    request.phone = phone_->text();
    request.fullPhone = fullPhone_.isEmpty() ? phone_->fullNumber() : fullPhone_;
    request.countryIsoCode = countryIsoCode_;
    request.email = email_->text();
    request.nasSn = nasSn_;
    busy_ = true;
    LanSignInOutcome outcome;
    {
        // The spinner lives as long as this block, so every way out, including the early return
        // for a destroyed page, takes it down.
        const OverlaySpinner spinner(context_.dialogs);
        auto signingIn = lan->signIn(std::move(request));
        outcome = co_await std::move(signingIn);
        if (!alive) {
            co_return;
        }
        // Released only after the guard, as busy_ belongs to the page, and before the early
        // return, so that a refused user can try again.
        busy_ = false;
        if (!outcome.message.isEmpty()) {
            sdk->toast(outcome.message);
        }
        if (outcome.result != LanSignInOutcome::Result::signedIn) {
            // loginEnded(false) is sent only when a request was refused or could not be made; a
            // failed form check shows its message and emits nothing.
            if (outcome.result == LanSignInOutcome::Result::refused) {
                emit loginEnded(false);
            }
            co_return;
        }
        if (!outcome.passwordRemembered) {
            showPasswordNote();
        }
        // Emitted before the navigation, because replacing the routes closes the page that sends
        // the signal.
        emit loginEnded(true);
        if (context_.router != nullptr) {
            // Closes this page; the spinner goes right after.
            context_.router->replaceAll(QStringLiteral("/home"));
        }
    }
}
