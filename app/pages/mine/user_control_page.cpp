/*
 * Lays out the member list with its new-user button and opens the dialogs that act on a member.
 * UserControlController feeds it: membersChanged leads to showMembers(), memberChanged to
 * refreshRow(). A row's request carries only the member's name; the record is looked up again when
 * the request is sent. Remark, status and removal go from row to dialog to a coroutine that awaits
 * the controller and reports the outcome. turnAway() empties the page for anyone but the
 * administrator and sends them back.
 */
#include "app/pages/mine/user_control_page.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/create_account_controller.h"
#include "app/pages/mine/create_account_success_dialog.h"
#include "app/pages/mine/create_new_account_widget.h"
#include "app/pages/mine/member_removal_dialog.h"
#include "app/pages/mine/member_rules.h"
#include "app/pages/mine/member_status_widget.h"
#include "app/pages/mine/mine_page_header.h"
#include "app/pages/mine/modify_remark_dialog.h"
#include "app/pages/mine/user_control_controller.h"
#include "app/pages/mine/user_member_row.h"
#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/common_admin_pwd_verify_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/shell/clipboard_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_router/router.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/address_session.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(cssColor(NasPalette::current().divider)));
    return line;
}

// Read from the settings at each call, so rows drawn later and a newly opened creation dialog
// follow a changed mode.
int loginMode()
{
    return SpUtil::getInt(AccountSignInController::loginModeKey);
}

} // namespace

UserControlPage::Services UserControlPage::defaultServices()
{
    Services services;
    services.account = LoginSdk::defaultServices();
    return services;
}

PageFactory UserControlPage::factory()
{
    // The true makes the page a route, which gives it a header and with it the way back.
    return [](const RouteContext& context) -> QWidget* { return new UserControlPage(context.page(), defaultServices(), true); };
}

// The three controllers are held by shared pointers, so a coroutine or a dialog with its own copy
// can finish its work after the page has gone. The two text controllers are children of the page
// and end with it.
UserControlPage::UserControlPage(const PageContext& context, Services services, bool asRoute, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , controller_(std::make_shared<UserControlController>(
          UserControlController::Services {services_.account.users, services_.clock}))
    , creation_(std::make_shared<CreateAccountController>(CreateAccountController::Services {services_.account.users}))
    , resets_(std::make_shared<PasswordResetController>(services_.account))
    , remark_(new TextController(QString(), this))
    , adminPassword_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("userControlPage"));
    // A QWidget subclass paints the background from its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#userControlPage, #userControlList { background: %1; }").arg(cssColor(palette.surface))
        + SlimScrollBars::css(palette.placeholder));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An embedded page gets no header, and header_ then also tells goBack() and the Escape key to
    // do nothing.
    if (asRoute) {
        auto* header = new MinePageHeader(this);
        connect(header, &MinePageHeader::back, this, &UserControlPage::goBack);
        header_ = header;
        column->addWidget(header);
        column->addWidget(divider(this));
    }

    auto* top = new QHBoxLayout;
    top->setContentsMargins(24, 16, 24, 8);
    MyButton::Options options;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    options.radius = 6;
    options.minWidth = 110;
    options.minHeight = 36;
    options.onPressed = [this] { openCreation(); };
    newUser_ = new MyButton(std::move(options), this);
    newUser_->setObjectName(QStringLiteral("userControlNewUser"));
    newUser_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("mine/icon_add_user"), QSize(14, 14), devicePixelRatioF(),
        palette.onAccent)));
    top->addWidget(newUser_);
    top->addStretch(1);
    column->addLayout(top);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("userControlTitle"));
    title_->setContentsMargins(24, 8, 24, 8);
    NasTextStyles::style(palette.heading, 16, 600).applyTo(title_);
    column->addWidget(title_);
    column->addWidget(divider(this));

    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("userControlScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(area);
    list_->setObjectName(QStringLiteral("userControlList"));
    rowsColumn_ = new QVBoxLayout(list_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(0);
    // The stretch pushes the rows to the top. It stays the last item, because showMembers()
    // inserts at positions counted from 0.
    rowsColumn_->addStretch(1);
    area->setWidget(list_);
    column->addWidget(area, 1);

    connect(controller_.get(), &UserControlController::membersChanged, this, &UserControlPage::showMembers);
    connect(controller_.get(), &UserControlController::memberChanged, this, &UserControlPage::refreshRow);
    if (services_.account.users != nullptr) {
        // A change of the signed-in user can take the rights away or bring them back, so the check
        // comes first and the rows are drawn only for an administrator.
        userNotifier_ = services_.account.users->bindableUserInfo().addNotifier([this] {
            if (!turnAway()) {
                showMembers();
            }
        });
    }
    retranslate();
    // The controller took the holder's list in its own constructor, before membersChanged was
    // connected here, so the first rows must be drawn by hand.
    if (!turnAway()) {
        showMembers();
    }
}

UserControlPage::~UserControlPage()
{
    // The dialogs are shown by the host and work with the page's text controllers. Those are still
    // there in this body and are deleted with the page's children afterwards, so the dialogs close
    // first.
    if (context_.dialogs != nullptr) {
        for (const QString& tag : {statusMenuTag, ModifyRemarkDialog::tag, MemberRemovalDialog::tag,
                 CommonAdminPwdVerifyDialog::tag, CreateNewAccountWidget::tag}) {
            context_.dialogs->close(tag);
        }
    }
}

bool UserControlPage::turnAway()
{
    // Clearing the flag lets the list return when the user becomes an administrator while the page
    // still stands.
    if (controller_->isAdmin()) {
        turnedAway_ = false;
        return false;
    }
    // Nothing of the device's accounts for anyone else.
    for (UserMemberRow* row : std::as_const(rows_)) {
        rowsColumn_->removeWidget(row);
        // Deleted later, so that a row whose signal is still being handled is not destroyed under
        // its own call.
        row->deleteLater();
    }
    rows_.clear();
    newUser_->setVisible(false);
    // The flag lets only the first refusal go back; repeated user changes would otherwise leave
    // several routes. The call is queued because the constructor and showEvent() also come through
    // here and must be over before the route changes.
    if (!turnedAway_) {
        turnedAway_ = true;
        QMetaObject::invokeMethod(this, [this] { goBack(); }, Qt::QueuedConnection);
    }
    return true;
}

QList<UserMemberRow*> UserControlPage::rows() const
{
    // Read from the layout, since the hash keeps no order. The closing stretch has no widget, so
    // the cast gives null and it is left out.
    QList<UserMemberRow*> ordered;
    for (int index = 0; index < rowsColumn_->count(); ++index) {
        if (auto* row = qobject_cast<UserMemberRow*>(rowsColumn_->itemAt(index)->widget())) {
            ordered.append(row);
        }
    }
    return ordered;
}

UserMemberRow* UserControlPage::rowOf(const QString& name) const
{
    return rows_.value(name, nullptr);
}

SdkUserMemberInfo UserControlPage::memberOf(const QString& name) const
{
    for (const SdkUserMemberInfo& member : controller_->members()) {
        if (member.name() == name) {
            return member;
        }
    }
    // An unknown name gives a record over an empty JSON object, so callers have no null to handle.
    return SdkUserMemberInfo(SdkObject::Json::object());
}

void UserControlPage::showMembers()
{
    // The controller's signals can still arrive after the page was emptied; without this test they
    // would bring the rows back.
    if (turnedAway_) {
        return;
    }
    newUser_->setVisible(true);
    const std::shared_ptr<UserRepository>& users = services_.account.users;
    // One shape serves the whole pass, so all rows are drawn with the same time, login mode,
    // origin and session.
    const UserMemberRow::Shape shape {loginMode(), controller_->now(), DeviceOrigin::current(),
        users != nullptr ? users->sid() : QString()};
    // Rows are kept by the member's `name`: a new answer redraws them in place and in its order.
    QHash<QString, UserMemberRow*> kept;
    int position = 0;
    // With rows A and B shown and an answer of B and C, B is taken from rows_, redrawn and put at
    // 0, C is created at 1, and A, still in rows_ after the loop, is removed.
    for (const SdkUserMemberInfo& member : controller_->members()) {
        const QString name = member.name();
        if (kept.contains(name)) {
            continue; // a second record of the same name shows once
        }
        UserMemberRow* row = rows_.take(name);
        if (row == nullptr) {
            row = new UserMemberRow(member, shape, list_);
            // The closures hold the name, not the record: the row outlives many answers, and each
            // request should find the latest one.
            connect(row, &UserMemberRow::remarkRequested, this, [this, name] { openRemark(name); });
            connect(row, &UserMemberRow::statusRequested, this, [this, name] { openStatus(name); });
            connect(row, &UserMemberRow::removeRequested, this, [this, name] { openRemoval(name); });
            connect(row, &UserMemberRow::resetRequested, this, [this, name] { openReset(name); });
        } else {
            row->show(member, shape);
            // Taken out of the layout first, because the row may have to move; the insertion below
            // gives it its new place.
            rowsColumn_->removeWidget(row);
        }
        rowsColumn_->insertWidget(position++, row);
        kept.insert(name, row);
    }
    for (UserMemberRow* gone : std::as_const(rows_)) {
        rowsColumn_->removeWidget(gone);
        gone->deleteLater();
    }
    rows_ = std::move(kept);
}

void UserControlPage::refreshRow(const QString& name)
{
    // Redraws one row where it stands; order and neighbours stay. A name without a row is passed
    // over.
    if (UserMemberRow* row = rowOf(name)) {
        const std::shared_ptr<UserRepository>& users = services_.account.users;
        row->show(memberOf(name), UserMemberRow::Shape {loginMode(), controller_->now(), DeviceOrigin::current(),
                                      users != nullptr ? users->sid() : QString()});
    }
}

void UserControlPage::retranslate()
{
    const auto& table = appTexts(this);
    newUser_->setLabel(table.mine().newUser());
    title_->setText(table.login().userManagement());
    // The cast also yields null for a null header_, so an embedded page passes by here.
    if (auto* header = qobject_cast<MinePageHeader*>(header_)) {
        header->setTitle(table.login().userManagement());
    }
}

void UserControlPage::toast(const QString& message) const
{
    // Outcomes with nothing to say carry an empty message, so callers can hand over whatever they
    // received.
    if (!message.isEmpty()) {
        showQueuedToast(context_.dialogs, message);
    }
}

void UserControlPage::showSpinner() const
{
    if (context_.dialogs != nullptr) {
        context_.dialogs->showSpinner();
    }
}

void UserControlPage::closeSpinner() const
{
    // closeTop() closes whatever lies on top, so it is called only while a spinner shows;
    // otherwise it could take another dialog away.
    if (context_.dialogs != nullptr && context_.dialogs->isSpinnerShowing()) {
        context_.dialogs->closeTop();
    }
}

// ---- remark -----------------------------------------------------------------------------

void UserControlPage::openRemark(const QString& name)
{
    if (context_.dialogs == nullptr || turnedAway_) {
        return;
    }
    // This record only fills the dialog. submitRemark() looks the member up again by name, since
    // the list may have changed while the dialog was open.
    const SdkUserMemberInfo member = memberOf(name);
    const QPointer<UserControlPage> page(this);
    context_.dialogs->show(ModifyRemarkDialog::tag, [page, member, name]() -> QWidget* {
        auto* dialog = new ModifyRemarkDialog(member, page->remark_);
        QObject::connect(dialog, &ModifyRemarkDialog::closeRequested, page, [page] {
            page->context_.dialogs->close(ModifyRemarkDialog::tag);
        });
        QObject::connect(dialog, &ModifyRemarkDialog::confirmed, page, [page, name](const QString& remark) {
            page->submitRemark(name, remark);
        });
        return dialog;
    });
}

// Name and remark come by value: the coroutine keeps its own copies, while a reference from the
// dialog's signal could end at the first wait.
QCoro::Task<> UserControlPage::submitRemark(QString name, QString remark)
{
    const PageGuard alive {this, controller_.get()};
    // The local pointer keeps the controller alive through the request, even when the page is
    // destroyed meanwhile.
    const std::shared_ptr<UserControlController> controller = controller_;
    auto sending = controller->modifyRemark(memberOf(name), remark);
    const MemberOutcome outcome = co_await std::move(sending);
    // A busy answer leaves the dialog to the request already running, without a toast.
    if (!alive || outcome.result == MemberOutcome::Result::busy) {
        co_return;
    }
    toast(outcome.message);
    if (outcome.result == MemberOutcome::Result::refusedInput) {
        co_return; // the dialog stays open
    }
    // Emptied only after a success; a failed request leaves the text controller as it is.
    if (outcome.isDone()) {
        remark_->setText(QString());
    }
    // Reached after a success and after a failed request alike; the refusal above is what keeps
    // the dialog open.
    context_.dialogs->close(ModifyRemarkDialog::tag);
}

// ---- status -----------------------------------------------------------------------------

QCoro::Task<> UserControlPage::openStatus(QString name)
{
    const PageGuard alive {this, controller_.get()};
    const std::shared_ptr<UserControlController> controller = controller_;
    // Asked before the menu opens, because its entry must know whether a password or a plain
    // confirmation follows.
    auto asking = controller->needsPassword();
    const bool passwordNeeded = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    askStatusChange(name, passwordNeeded);
}

void UserControlPage::askStatusChange(const QString& name, bool passwordNeeded)
{
    // Looked up only now: while the question ran, the row may have gone or its status may have
    // stopped offering an action.
    UserMemberRow* row = rowOf(name);
    if (row == nullptr || context_.dialogs == nullptr || !row->statusControl()->isActionable()) {
        return;
    }
    const int status = row->statusControl()->status();
    const QString entry = MemberRules::statusActionText(status);
    DialogOptions options;
    options.anchor = row->statusControl();
    const QPointer<UserControlPage> page(this);
    context_.dialogs->show(statusMenuTag, [page, entry, name, passwordNeeded]() -> QWidget* {
        const NasPalette& palette = NasPalette::current();
        auto* card = new DialogCard(120, std::nullopt, 6);
        card->setObjectName(QStringLiteral("memberStatusMenu"));
        card->setStyleSheet(QStringLiteral("DialogCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
                                .arg(cssColor(palette.surface), cssColor(palette.border)));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(4, 4, 4, 4);
        MyButton::Options item;
        item.text = entry;
        item.textColor = palette.text;
        item.minWidth = 110;
        item.minHeight = 32;
        item.onPressed = [page, name, passwordNeeded] {
            // The menu is shown by the dialog host, so its entry can still be pressed after the
            // page has gone.
            if (!page) {
                return;
            }
            page->context_.dialogs->close(statusMenuTag);
            const SdkUserMemberInfo member = page->memberOf(name);
            if (passwordNeeded) {
                // The status and removal dialogs share adminPassword_, so it is emptied before
                // each use and again once an answer has come.
                page->adminPassword_->setText(QString());
                page->context_.dialogs->show(CommonAdminPwdVerifyDialog::tag, [page, name]() -> QWidget* {
                    return new CommonAdminPwdVerifyDialog(page->adminPassword_, [page, name](QString typed) {
                        if (!page) {
                            return;
                        }
                        page->adminPassword_->setText(QString());
                        // Stopped here, before the spinner shows; passwordRefusal() makes the same
                        // check again in the controller.
                        if (typed.isEmpty()) {
                            page->toast(nas_file_manager::t().mine().enterAminePassword());
                            return;
                        }
                        page->handleStatus(name, std::move(typed), true);
                    });
                });
                return;
            }
            // Signed in with a code: no password, but still a confirmation naming the member.
            const QString title = MemberRules::statusActionText(page->rowOf(name) != nullptr
                    ? page->rowOf(name)->statusControl()->status() : member.status());
            const QString text = label_text::withColon(nas_file_manager::t().mine().account(), nas_file_manager::t())
                + VisibleName::of(MemberRules::name(member));
            DialogUtil::showCommonNormalDialog(title, text, {}, page, [page, name](std::optional<bool> answer) {
                // A confirmation closed without an answer counts as a no, as value_or(false) turns
                // the empty optional into false.
                if (page && answer.value_or(false)) {
                    page->handleStatus(name, QString(), false);
                }
            });
        };
        auto* button = new MyButton(std::move(item), card);
        button->setObjectName(QStringLiteral("memberStatusEntry"));
        column->addWidget(button);
        return card;
    }, options);
}

QCoro::Task<> UserControlPage::handleStatus(QString name, QString password, bool passwordAsked)
{
    const PageGuard alive {this, controller_.get()};
    showSpinner();
    const std::shared_ptr<UserControlController> controller = controller_;
    SdkUserMemberInfo member = memberOf(name);
    if (UserMemberRow* row = rowOf(name)) {
        // The control's own code: a change just made shows until the record catches up.
        member = SdkUserMemberInfo(member.json());
        // changeStatus() chooses between disabling and enabling by this code, so the request fits
        // what the control shows, not an older record.
        member.set("status", row->statusControl()->status());
    }
    auto changing = controller->changeStatus(member, std::move(password), passwordAsked);
    const MemberOutcome outcome = co_await std::move(changing);
    closeSpinner();
    if (!alive) {
        co_return;
    }
    if (!outcome.isDone()) {
        toast(outcome.message);
        co_return;
    }
    if (UserMemberRow* row = rowOf(name)) {
        // Set from the outcome, because a reload that failed leaves the old record in the list and
        // the control would go on showing the old status.
        row->statusControl()->setStatus(outcome.status);
    }
    // Only disabling fills the title; enabling a member ends with the changed control alone.
    if (!outcome.dialogTitle.isEmpty()) {
        DialogUtil::showCommonNormalDialog(outcome.dialogTitle, outcome.dialogText, {}, this, [](std::optional<bool>) { });
    }
}

// ---- removal ----------------------------------------------------------------------------

void UserControlPage::openRemoval(const QString& name)
{
    if (context_.dialogs == nullptr || turnedAway_) {
        return;
    }
    // The dialog describes the member as it was when opened; the removal itself looks the record
    // up again by name.
    const SdkUserMemberInfo member = memberOf(name);
    const QPointer<UserControlPage> page(this);
    context_.dialogs->show(MemberRemovalDialog::tag, [page, member, name]() -> QWidget* {
        auto* dialog = new MemberRemovalDialog(member);
        QObject::connect(dialog, &MemberRemovalDialog::closeRequested, page,
            [page] { page->context_.dialogs->close(MemberRemovalDialog::tag); });
        QObject::connect(dialog, &MemberRemovalDialog::confirmed, page, [page, name] { page->confirmRemoval(name); });
        return dialog;
    });
}

QCoro::Task<> UserControlPage::confirmRemoval(QString name)
{
    const PageGuard alive {this, controller_.get()};
    const std::shared_ptr<UserControlController> controller = controller_;
    auto asking = controller->needsPassword();
    const bool passwordNeeded = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // After a code sign-in there is no further question: unlike the status menu, the removal
    // dialog has already had the user confirm.
    if (!passwordNeeded) {
        removeMember(name, QString(), false);
        co_return;
    }
    adminPassword_->setText(QString());
    const QPointer<UserControlPage> page(this);
    // Shown while the removal dialog is still open; that one closes only in removeMember(), after
    // the device has answered.
    context_.dialogs->show(CommonAdminPwdVerifyDialog::tag, [page, name]() -> QWidget* {
        return new CommonAdminPwdVerifyDialog(page->adminPassword_, [page, name](QString typed) {
            if (!page) {
                return;
            }
            page->adminPassword_->setText(QString());
            if (typed.isEmpty()) {
                page->toast(nas_file_manager::t().mine().enterAminePassword());
                return; // the removal dialog stays open
            }
            page->removeMember(name, std::move(typed), true);
        });
    });
}

QCoro::Task<> UserControlPage::removeMember(QString name, QString password, bool passwordAsked)
{
    const PageGuard alive {this, controller_.get()};
    showSpinner();
    const std::shared_ptr<UserControlController> controller = controller_;
    // The record is looked up at sending time, and the password is moved on, so this coroutine
    // keeps no usable copy of it.
    auto removing = controller->removeMember(memberOf(name), std::move(password), passwordAsked);
    const MemberOutcome outcome = co_await std::move(removing);
    closeSpinner();
    if (!alive) {
        co_return;
    }
    if (outcome.result != MemberOutcome::Result::busy) {
        toast(outcome.message);
    }
    // Closed whatever the outcome. After a success the row has already gone: the controller emits
    // membersChanged before it returns.
    context_.dialogs->close(MemberRemovalDialog::tag);
}

// ---- reset and creation -------------------------------------------------------------------

void UserControlPage::openReset(const QString& name)
{
    const SdkUserMemberInfo member = memberOf(name);
    // The reset names the account by its user name, so a member without one opens nothing, just as
    // one whose reset is not enabled.
    if (context_.dialogs == nullptr || context_.controllers == nullptr || !MemberRules::resetEnabled(member)
        || member.userName().isEmpty()) {
        return;
    }
    DialogUserAccountResetPwd::Target target;
    target.mode = DialogUserAccountResetPwd::Mode::subAccount;
    target.userName = member.userName();
    DialogUserAccountResetPwd::show(context_.dialogs, target, *context_.controllers, resets_);
}

void UserControlPage::openCreation()
{
    if (context_.dialogs == nullptr || turnedAway_) {
        return;
    }
    const QPointer<UserControlPage> page(this);
    // Read once at opening; the dialog keeps this mode even if the stored one changes while it is
    // open.
    const int mode = loginMode();
    context_.dialogs->show(CreateNewAccountWidget::tag, [page, mode]() -> QWidget* {
        auto* dialog = new CreateNewAccountWidget(mode, page->creation_, page->context_.dialogs, page->context_.controllers);
        QObject::connect(dialog, &CreateNewAccountWidget::closeRequested, page,
            [page] { page->context_.dialogs->close(CreateNewAccountWidget::tag); });
        QObject::connect(dialog, &CreateNewAccountWidget::created, page, [page](const CreatedAccount& account) {
            // The creation dialog closes before the success dialog opens, so the two do not lie on
            // each other.
            page->context_.dialogs->close(CreateNewAccountWidget::tag);
            page->showCreated(account);
        });
        return dialog;
    });
}

void UserControlPage::showCreated(const CreatedAccount& account)
{
    const std::shared_ptr<StrategyModel>& strategy = services_.account.strategy;
    // Without a strategy model the dialog gets an empty country.
    const QString country = strategy != nullptr ? strategy->country() : QString();
    // A copy function given in the services wins over the clipboard, which lets a caller catch the
    // copied text.
    auto copy = services_.copy ? services_.copy : [](QString text) { return ClipboardUtil::copy(std::move(text)); };
    const QPointer<UserControlPage> page(this);
    // The closure takes its own copy of the account, because the reference comes from a signal of
    // the creation dialog, which has just been closed.
    context_.dialogs->show(CreateAccountSuccessDialog::tag, [page, account, country, copy]() -> QWidget* {
        auto* dialog = new CreateAccountSuccessDialog(account, country, copy);
        QObject::connect(dialog, &CreateAccountSuccessDialog::closeRequested, page,
            [page] { page->context_.dialogs->close(CreateAccountSuccessDialog::tag); });
        QObject::connect(dialog, &CreateAccountSuccessDialog::copied, page, [page](const QString& message) { page->toast(message); });
        return dialog;
    });
}

// ---- page -------------------------------------------------------------------------------

void UserControlPage::goBack()
{
    Router* router = context_.router;
    // A page without a header is embedded in another one, and leaving is then not its business.
    if (router == nullptr || header_ == nullptr) {
        return;
    }
    // When the router cannot go back, as for a page opened as the first route, home replaces
    // everything instead.
    if (!router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void UserControlPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The status menu holds one entry in the old language: it closes rather than lie.
        if (context_.dialogs != nullptr) {
            context_.dialogs->close(statusMenuTag);
        }
        retranslate();
    }
    QWidget::changeEvent(event);
}

void UserControlPage::showEvent(QShowEvent* event)
{
    retranslate();
    // The device is asked on the first show only. loaded_ is set for an administrator alone, so a
    // page first shown to somebody else still loads at a later show, once the rights are there.
    if (!loaded_ && !turnAway()) {
        loaded_ = true;
        const std::shared_ptr<UserControlController> controller = controller_;
        // Not awaited: showing goes on at once with the rows already known, and the answer arrives
        // through membersChanged.
        controller->loadData();
    }
    QWidget::showEvent(event);
}

void UserControlPage::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves only a page that is a route; an embedded one hands the key on to the base
    // class, so that the surrounding page can use it.
    if (header_ != nullptr && event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}
