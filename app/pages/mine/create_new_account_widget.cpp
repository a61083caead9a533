/*
 * Builds the tabbed dialog and runs the creation its visible form asks for. The sign-in mode picks
 * the forms once, and each form enters the stack at the index of its tab, so a tab change only has
 * to pass its index on. A form's submit signal starts submit(), which hands the form's request to
 * the shared controller and waits for the outcome. The controller's running signal makes the forms
 * busy meanwhile, and the result leaves as created() or as a toast.
 */
#include "app/pages/mine/create_new_account_widget.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/create_account_forms.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

#include <vector>
#include <QVBoxLayout>

CreateNewAccountWidget::CreateNewAccountWidget(int loginMode, std::shared_ptr<CreateAccountController> controller,
    DialogHost* dialogs, ControllerRegistry* registry, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
    , controller_(std::move(controller))
    , dialogs_(dialogs)
    , byUserName_(loginMode == AccountSignInController::loginModeUserName)
{
    setObjectName(QStringLiteral("createNewAccount"));
    const auto& table = nas_file_manager::t();
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    QLabel* heading = dialog_parts::title(table.mine().createNewAccount(), this);
    heading->setWordWrap(false);
    top->addWidget(heading);
    help_ = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 14, 14, this, palette.secondaryText);
    help_->setObjectName(QStringLiteral("createHelp"));
    help_->setToolTip(table.mine().deviceDoesNotLimitNumberOfAccounts());
    top->addWidget(help_);
    top->addStretch(1);
    top->addWidget(dialog_parts::iconButton(QStringLiteral("common/icon_close"), 16, table.common().cancel(),
        [this] { Q_EMIT closeRequested(); }, this));
    column->addLayout(top);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("createTabs"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; border: none; border-bottom: 3px solid transparent;"
        " padding: 8px 16px 6px 16px; color: %1; font-size: 14px; }"
        "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }")
            .arg(cssColor(palette.secondaryText), cssColor(palette.heading), cssColor(palette.accent)));
    column->addWidget(tabs_);
    forms_ = new QStackedWidget(this);
    column->addWidget(forms_);

    // Title and form are kept as pairs so that the loop below adds both in step. A user-name
    // sign-in gives one entry; otherwise phone is index 0 and email index 1, the numbers that
    // form() and selectTab() take.
    std::vector<std::pair<QString, CreateAccountForm*>> made;
    if (byUserName_) {
        made.emplace_back(table.mine().userAccount(), new CreateUserNameForm(registry, dialogs, forms_));
    } else {
        made.emplace_back(table.mine().createPhone(), new CreatePhoneForm(dialogs, forms_));
        made.emplace_back(table.mine().createEmail(), new CreateEmailForm(forms_));
    }
    for (const auto& [title, form] : made) {
        tabs_->addTab(title);
        forms_->addWidget(form);
        connect(form, &CreateAccountForm::cancelRequested, this, &CreateNewAccountWidget::closeRequested);
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle.
        connect(form, &CreateAccountForm::submitRequested, this, [this] { submit(); });
    }
    // Connected once the tabs are in, when bar and stack both stand at index 0. From then on the
    // stack follows the bar, which is why selectTab() moves only the bar.
    connect(tabs_, &QTabBar::currentChanged, forms_, &QStackedWidget::setCurrentIndex);
    connect(controller_.get(), &CreateAccountController::runningChanged, this, [this](bool running) {
        // Hidden forms are set too, so switching tabs during a creation finds the other form busy
        // as well.
        for (int index = 0; index < forms_->count(); ++index) {
            form(index)->setBusy(running);
        }
    });
}

CreateAccountForm* CreateNewAccountWidget::form(int index) const
{
    // An index outside the stack gives null: widget() returns null there and the cast passes it
    // on.
    return qobject_cast<CreateAccountForm*>(forms_->widget(index));
}

CreateAccountForm* CreateNewAccountWidget::currentForm() const
{
    return qobject_cast<CreateAccountForm*>(forms_->currentWidget());
}

void CreateNewAccountWidget::selectTab(int index)
{
    tabs_->setCurrentIndex(index);
}

QCoro::Task<> CreateNewAccountWidget::submit()
{
    CreateAccountForm* shown = currentForm();
    // A second OK during a creation ends here, before another spinner or request is made.
    if (shown == nullptr || controller_->isRunning()) {
        co_return;
    }
    const PageGuard alive {this, controller_.get()};
    const bool withSpinner = byUserName_ && dialogs_ != nullptr;
    if (withSpinner) {
        dialogs_->showSpinner();
    }
    // This copy of the shared pointer keeps the controller alive until the coroutine ends, even if
    // the dialog and its controller_ are destroyed during the wait.
    const std::shared_ptr<CreateAccountController> controller = controller_;
    auto creating = controller->create(shown->request());
    const NewAccountOutcome outcome = co_await std::move(creating);
    if (withSpinner && dialogs_ != nullptr && dialogs_->isSpinnerShowing()) {
        dialogs_->closeTop();
    }
    if (!alive) {
        co_return;
    }
    if (outcome.isDone()) {
        Q_EMIT created(outcome.account);
        co_return;
    }
    // A failure without a message ends silently, with neither a signal nor a toast.
    if (!outcome.message.isEmpty()) {
        showQueuedToast(dialogs_, outcome.message);
    }
}
