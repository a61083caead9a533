/*
 * Builds the login page and swaps its right-hand panel between the sign-in tabs and the new-device
 * verification. The value showVerify in the shared LoginSdk decides which panel is built, and each
 * change of it runs showPanel. A panel sends its outcomes to applyOutcome, which shows the message
 * and then moves the router or switches to verification. The controller in flows_ is shared with
 * the panels and the forgotten-password dialog.
 */
#include "app/pages/login/login.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_background.h"
#include "app/pages/login/login_banner.h"
#include "app/pages/login/login_form.h"
#include "app/pages/login/login_mobile_verification_widget.h"
#include "app/pages/login/login_right.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_sdk.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_router/router.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/translation_select.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

Login::Login(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context.page())
    , content_(new LoginBackground)
    , minSize_(new MinSize(content_, minimumContentWidth, minimumContentHeight, this))
{
    setObjectName(QStringLiteral("login"));
    auto made = std::make_shared<LoginSdk>(LoginSdk::defaultServices());
    if (context.controllers != nullptr) {
        sdk_ = context.controllers->put(std::move(made));
    } else {
        // Without a registry the page starts the object itself and keeps it.
        made->onInit();
        sdk_ = std::move(made);
    }
    // Made without a QObject parent, because the shared pointers own it; a parent would delete it
    // a second time.
    flows_ = std::make_shared<AccountSignInController>(sdk_->services());

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(minSize_);

    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 90, 0, 60);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row_ = row;
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(new LoginBanner(content_), 0, Qt::AlignBottom);
    row->addStretch(1);
    // Stretch, banner and stretch come before it, so the index is 3. The stretch added next ends
    // up behind the panel, and each new panel goes back into the same place.
    panelIndex_ = row->count();
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    // The selector is in no layout: it floats over the content, and the event filter places it at
    // each resize.
    language_ = new TranslationSelect(std::nullopt, content_);
    language_->raise();
    content_->installEventFilter(this);

    // Connected before the first panel is built; from then on a change of the value is enough to
    // replace the panel.
    connect(&sdk_->showVerify, &Observable::changed, this, [this] { showPanel(); });
    showPanel();
}

PageFactory Login::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new Login(context); };
}

// Retires the present panel, if there is one, and builds the one showVerify asks for. The first
// call, from the constructor, finds no old panel.
void Login::showPanel()
{
    if (panel_ != nullptr) {
        // The tab view goes now, so a QR view stops listening at once; the panel itself may be
        // what asked for the change, so it goes once its handler has returned.
        if (auto* right = qobject_cast<LoginRight*>(panel_)) {
            right->form()->dropView();
        }
        row_->removeWidget(panel_);
        panel_->hide();
        panel_->deleteLater();
    }
    // The two panels are different classes, and the conditional needs both branches to have the
    // common base type.
    LoginTabView* panel = sdk_->showVerify.value()
        ? static_cast<LoginTabView*>(new LoginMobileVerificationWidget(sdk_, flows_, content_))
        : static_cast<LoginTabView*>(new LoginRight(sdk_, flows_, context_.dialogs, content_));
    follow(panel);
    panel_ = panel;
    row_->insertWidget(panelIndex_, panel, 0, Qt::AlignBottom);
    // Inside a page not yet on screen the panel shows with the page: shown now, it would be
    // laid out ahead of its first draw.
    if (content_->isVisible()) {
        panel->show();
    }
    // A newly made child lies above its older siblings, so the selector must be raised again after
    // each change of panel.
    language_->raise();
}

// Connects one panel; its connections end when it is deleted, so this has to run for each new
// panel.
void Login::follow(LoginTabView* panel)
{
    connect(panel, &LoginTabView::outcomeReady, this, &Login::applyOutcome);
    connect(panel, &LoginTabView::forgotPasswordRequested, this, &Login::openForgotPassword);
    connect(panel, &LoginTabView::routeRequested, this, [this](const QString& route) {
        if (context_.router != nullptr) {
            context_.router->push(route);
        }
    });
}

void Login::applyOutcome(const AccountSignInOutcome& outcome)
{
    using Next = AccountSignInOutcome::Next;
    // The message comes first and does not depend on the destination, so a step that leads on can
    // still say something.
    if (!outcome.message.isEmpty()) {
        sdk_->toast(outcome.message);
    }
    switch (outcome.next) {
    case Next::stay:
    case Next::verified:
        return;
    case Next::deviceList:
        if (context_.router != nullptr) {
            context_.router->push(outcome.route, outcome.arguments);
        }
        return;
    case Next::verification:
        // These three fields must be set before refresh() below, which brings up the verification
        // panel through showPanel; that panel gets the account to verify from the same sdk_.
        sdk_->verifyAccount = outcome.check.account;
        sdk_->verifyPassword = outcome.check.password;
        sdk_->verifyByUserName = outcome.check.byUserName;
        sdk_->showVerify.refresh(true);
        return;
    case Next::home:
        if (context_.router != nullptr) {
            context_.router->replaceAll(QStringLiteral("/home"));
        }
        return;
    }
}

// The dialog gets two handlers: one opens the outcome's route directly, the other passes the
// outcome to applyOutcome with its message. Both test the guard first, since the page may be gone
// when the dialog answers.
void Login::openForgotPassword(const QString& email)
{
    Router* router = context_.router;
    const PageGuard alive {this};
    LoginForgotPwdWidget::show(context_.dialogs, flows_, email,
        [router, alive](const AccountSignInOutcome& outcome) {
            if (alive && router != nullptr) {
                router->push(outcome.route, outcome.arguments);
            }
        },
        [this, alive](const AccountSignInOutcome& outcome) {
            if (alive) {
                applyOutcome(outcome);
            }
        });
}

bool Login::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Resize) {
        // The width is used in the next line, so the size is settled first. The right edge then
        // stays 70 pixels from the content's: 1000 wide with a selector of 100 gives x = 830.
        language_->adjustSize();
        language_->move(content_->width() - 70 - language_->width(), 45);
    }
    return QWidget::eventFilter(watched, event);
}
