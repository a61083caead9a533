/*
 * Shows the account's devices as cards and carries out what a click on one leads to: a device
 * switch, a sign-in or a password reset. The view model holds the list and the loading flag, and a
 * change of either rebuilds the cards from scratch. A click asks the model for an action and
 * starts a coroutine, whose outcome ends in a toast, a dialog or a route change. The page may
 * close while a coroutine waits, so the coroutines keep their own hold on the model and carry a
 * guard that tells whether the page still lives.
 */
#include "app/pages/nas_list/nas_list_page.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/nas_list/admin_phone_dialog.h"
#include "app/pages/nas_list/device_list_widgets.h"
#include "app/pages/nas_list/dialog_reset_pwd_widget.h"
#include "app/pages/nas_list/nas_device_card.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "app/pages/nas_list/nas_list_view_model.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/triangle_painter.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"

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
    // Without a registry the page still gets a working sdk of its own. With one, the pointer that
    // put returns is used, not the object just made.
    if (registry == nullptr) {
        return std::make_shared<LoginSdk>(LoginSdk::defaultServices());
    }
    return registry->put(std::make_shared<LoginSdk>(LoginSdk::defaultServices()));
}

const auto& table()
{
    return nas_file_manager::t();
}

} // namespace

// ---- page ---------------------------------------------------------------------------------------

NasListPage::NasListPage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context.page())
    , refresh_(DeviceListWidgets::iconButton(QStringLiteral("nasListRefresh"), QStringLiteral("login/ic_nas_list_refresh"), this))
    , spinner_(new QLabel(this))
    , body_(new QStackedWidget(this))
    , empty_(new QWidget(body_))
    , cardsView_(new NasDeviceCardsView(body_))
{
    setObjectName(QStringLiteral("nasListPage"));
    // The page fills its background itself in paintEvent.
    setAutoFillBackground(false);
    const auto& login = nas_file_manager::t().login();

    // A controller registered before the page opened is taken as it is.
    if (context.controllers != nullptr) {
        model_ = context.controllers->find<NasListViewModel>();
    }
    if (!model_) {
        auto made = std::make_shared<NasListViewModel>(loginSdkOf(context.controllers));
        // A model made without a registry is held by the page and its running coroutines, so it
        // ends with them; a registered one can outlive the page.
        model_ = context.controllers != nullptr ? context.controllers->put(std::move(made)) : std::move(made);
    }
    // Built on the services of the model's sdk, so resets and sign-ins work through the same ones.
    resets_ = std::make_shared<PasswordResetController>(model_->sdk()->services());
    const NasPalette& palette = NasPalette::current();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(60, 0, 40, 10);
    auto* title = new QLabel(login.myDevices(), this);
    title->setObjectName(QStringLiteral("nasListTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    header->addWidget(title);
    header->addSpacing(12);
    spinner_->setObjectName(QStringLiteral("nasListSpinner"));
    spinner_->setText(QStringLiteral("⟳"));
    spinner_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(cssColor(palette.accent)));
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    header->addStretch(1);
    auto* close = DeviceListWidgets::iconButton(QStringLiteral("nasListClose"), QStringLiteral("login/icon_black_close"), this);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(body_, 1);

    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    // The empty list shows what it is waiting for: a device.
    auto* picture = new LoadAssetImage(QStringLiteral("login/launch_flash_device"), 100, 100, empty_, palette.accent);
    picture->setObjectName(QStringLiteral("notDevicePicture"));
    emptyColumn->addWidget(picture, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(12);
    auto* none = new QLabel(login.notDevice(), empty_);
    none->setObjectName(QStringLiteral("notDevice"));
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg(cssColor(palette.heading)));
    auto* hint = new QLabel(login.deviceNotRegistered(), empty_);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.quietText)));
    emptyColumn->addWidget(none);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);
    body_->addWidget(empty_);
    body_->addWidget(cardsView_);

    connect(refresh_, &QToolButton::clicked, this, [this] { model_->loadData(); });
    connect(close, &QToolButton::clicked, this, [this] { closePage(); });
    LoginWidgets::clickOnEnter(refresh_);
    LoginWidgets::clickOnEnter(close);
    // With `this` as context the connections end with the page, even if the model lives on in the
    // registry. They are made before loadData below, so a change it makes right away is not
    // missed.
    connect(&model_->deviceList, &Observable::changed, this, [this] { rebuild(); });
    connect(&model_->isLoading, &Observable::changed, this, [this] { rebuild(); });

    if (context.arguments.isValid()) {
        const NasListRules::Arguments arguments = NasListRules::readArguments(context.arguments);
        // Stored even when incomplete, because closePage and the dialogs read them later; loading
        // alone needs the complete set. Without any arguments the model keeps what it had.
        model_->setArguments(arguments);
        if (arguments.complete) {
            model_->loadData();
        } else {
            Log::e(QStringLiteral("device list: an argument is not a text"));
        }
    }
    // The connections report changes only, while a model found in the registry may already hold a
    // list, so the first picture is drawn here.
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
    Router* router = context_.router;
    if (router == nullptr) {
        return;
    }
    // A list opened for switching leads to a fresh home page with no way back to the routes before
    // it; from elsewhere, closing returns one step.
    if (model_->arguments().from == NasListRules::fromSwitch) {
        router->replaceAll(QStringLiteral("/home"));
    } else {
        router->back();
    }
}

// Takes the entry by value: the coroutine can still be waiting when a rebuild has deleted the
// card, and with it the copy that the card's callback holds.
QCoro::Task<> NasListPage::onItemTap(SdkNasListSvr entry)
{
    const NasListTap tap = model_->tapOf(entry);
    switch (tap.action) {
    case NasListTap::Action::refuse:
        model_->sdk()->toast(tap.message);
        co_return;
    case NasListTap::Action::nothing:
        co_return;
    case NasListTap::Action::reset: {
        auto resetting = reset(std::move(entry));
        co_await std::move(resetting);
        co_return;
    }
    case NasListTap::Action::switchDevice: {
        // The first attempt carries no code. If one turns out to be needed, switchDevice asks for
        // it and is started again with the answer.
        auto switching = switchDevice(std::move(entry), QString());
        co_await std::move(switching);
        co_return;
    }
    case NasListTap::Action::signInWithCode: {
        // The empty password marks a sign-in without one; the password case below reaches the same
        // method with the typed text.
        auto signingIn = signIn(std::move(entry), QString());
        co_await std::move(signingIn);
        co_return;
    }
    // The coroutine ends here without waiting for the dialog. The answer starts a new one through
    // the callback, which copies the entry and checks the guard because the page may be gone by
    // then.
    case NasListTap::Action::askPassword:
        // The dialog calls back only with a text.
        DialogUtil::showInputDialog(
            table().login().pwdLogin(),
            [this, alive = PageGuard {this}, entry](const QString& password) {
                if (alive) {
                    signIn(entry, password);
                }
            },
            table().login().enterPwdForAccountLogin({tap.accountName}), table().login().login());
        co_return;
    }
}

QCoro::Task<> NasListPage::reset(SdkNasListSvr entry)
{
    const PageGuard alive {this};
    // Holds the model across the wait, so its task can finish even if the page is deleted
    // meanwhile.
    const std::shared_ptr<NasListViewModel> model = model_;
    auto asking = model->isAdministrator(entry);
    const bool administrator = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // An administrator gets the phone dialog instead of the reset form, so the form below opens
    // for other accounts only.
    if (administrator) {
        showAdminPhoneDialog(context_.dialogs);
        co_return;
    }
    Router* router = context_.router;
    const NasListRules::Arguments& arguments = model->arguments();
    // A reset closes the dialog and this list: back to the page that opened it.
    DialogResetPwdWidget::show(context_.dialogs, arguments.phoneNo, arguments.email, entry.sn(), model->sdk(), resets_,
        [router, routerAlive = PageGuard {router}] {
            if (routerAlive) {
                router->back();
            }
        });
}

QCoro::Task<> NasListPage::signIn(SdkNasListSvr entry, QString password)
{
    const PageGuard alive {this};
    const std::shared_ptr<NasListViewModel> model = model_;
    DialogUtil::showCustomLoadingDialog(table().cloud().loggingIn());
    auto signingIn = model->signIn(std::move(entry), std::move(password));
    const AccountSignInOutcome outcome = co_await std::move(signingIn);
    // The password dialog and the loading box go on every way out.
    if (DialogHost* host = context_.dialogs) {
        host->close(DialogUtil::inputDialogTag);
    }
    DialogUtil::dismissCustomLoadingDialog();
    if (!alive) {
        co_return;
    }
    applyOutcome(outcome);
}

// Turns a finished sign-in into what the user sees. The message is shown whatever comes next, so
// an outcome can both report something and change the route.
void NasListPage::applyOutcome(const AccountSignInOutcome& outcome)
{
    const std::shared_ptr<LoginSdk>& sdk = model_->sdk();
    if (!outcome.message.isEmpty()) {
        sdk->toast(outcome.message);
    }
    Router* router = context_.router;
    switch (outcome.next) {
    case AccountSignInOutcome::Next::home:
        if (router != nullptr) {
            router->replaceAll(QStringLiteral("/home"));
        }
        return;
    case AccountSignInOutcome::Next::verification:
        // The account, password and kind of name are filled in before showVerify changes, so that
        // whoever reacts to the change finds them ready.
        sdk->verifyAccount = outcome.check.account;
        sdk->verifyPassword = outcome.check.password;
        sdk->verifyByUserName = outcome.check.byUserName;
        sdk->showVerify.refresh(true);
        // Back to the sign-in page that shows the check; the last route is never popped.
        if (router != nullptr && router->depth() > 1) {
            router->back();
        }
        return;
    // The list stays open and the toast above was all there was to do. Naming the values, with no
    // default branch, lets the compiler warn when a new one is added.
    case AccountSignInOutcome::Next::stay:
    case AccountSignInOutcome::Next::deviceList:
    case AccountSignInOutcome::Next::verified:
        return;
    }
}

// Runs once per attempt: an empty code first, then, on codeNeeded, once more for each code entered
// in the dialog that askSwitchCode opens. A result of switched or refused ends the round.
QCoro::Task<> NasListPage::switchDevice(SdkNasListSvr entry, QString code)
{
    const PageGuard alive {this};
    const std::shared_ptr<NasListViewModel> model = model_;
    DialogUtil::showCustomLoadingDialog(table().login().switchAccount());
    // The entry is copied, not moved, since askSwitchCode may need it after the wait.
    auto switching = model->switchDevice(entry, std::move(code));
    const DeviceSwitchOutcome outcome = co_await std::move(switching);
    // Comes before the guard's check, or the loading box would stay open when the page has closed
    // in the meantime.
    DialogUtil::dismissCustomLoadingDialog();
    if (!alive) {
        co_return;
    }
    if (!outcome.message.isEmpty()) {
        model->sdk()->toast(outcome.message);
    }
    switch (outcome.result) {
    case DeviceSwitchOutcome::Result::switched:
        if (context_.router != nullptr) {
            context_.router->replaceAll(QStringLiteral("/home"));
        }
        co_return;
    case DeviceSwitchOutcome::Result::codeNeeded:
        askSwitchCode(entry);
        co_return;
    case DeviceSwitchOutcome::Result::refused:
        co_return;
    }
}

void NasListPage::askSwitchCode(const SdkNasListSvr& entry)
{
    const std::shared_ptr<LoginSdk> sdk = model_->sdk();
    // Copied now, so the request for a code keeps this language even if the model's arguments
    // change while the dialog is open.
    const QString language = model_->arguments().language;
    DialogUtil::showCaptchaCodeDialog(
        NasListViewModel::switchAccountOf(entry),
        [this, alive = PageGuard {this}, entry](const QString& code) {
            if (alive) {
                switchDevice(entry, code);
            }
        },
        entry.sn(), table().login().smsCodeGet(),
        [sdk, language](QString phoneNo, QString email, QString sn) {
            return sdk->getCode(std::move(phoneNo), std::move(email), language, std::move(sn));
        });
}

// The index must lie within the current list. The card gets a snapshot of the entry and its texts
// and has no parent yet; the cards view becomes its owner in setCards.
NasDeviceCard* NasListPage::makeCard(int index)
{
    const SdkNasListSvr entry = model_->deviceList.at(index);
    NasDeviceCard::Texts texts {model_->deviceStatus(entry), model_->buttonText()};
    // The card is the page's grandchild: its button calls only while the page lives.
    return new NasDeviceCard(entry, texts, [this, entry] { onItemTap(entry); });
}

// Two inputs decide the picture. No devices and no loading gives the empty page; no devices while
// loading gives a bare grid, so "no device" is not claimed too early; one device stands alone and
// three go to the grid. Cards already shown stay in place during a reload, as new copies.
void NasListPage::rebuild()
{
    const bool loading = model_->isLoading.value();
    refresh_->setVisible(!loading);
    spinner_->setVisible(loading);
    const int count = static_cast<int>(model_->deviceList.size());
    if (count == 0 && !loading) {
        // Drops the old cards too, which would otherwise live on behind the empty page.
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
    // Behind the empty page nothing counts as shown.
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
    // A first load without devices answers "grid", since the view treats zero cards like several.
    return cardsView_->isSingle() ? QStringLiteral("single") : QStringLiteral("grid");
}

void NasListPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The surface goes first because it covers the whole page; the triangles are painted over it,
    // and the child widgets appear above both.
    painter.fillRect(rect(), NasPalette::current().surface);
    painter.setRenderHint(QPainter::Antialiasing);
    TrianglePainter::paint(painter, height());
}
