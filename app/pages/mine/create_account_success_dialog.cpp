/*
 * Shows the account that was just created, with its password masked until the user reveals it, and
 * copies an invitation for the new member. Display and copying use separate paths: the box shows
 * an adapted copy of the account, while the invitation is built from the stored original. Copying
 * is asynchronous and may outlive the dialog, so it tests a guard before touching the dialog
 * again.
 */
#include "app/pages/mine/create_account_success_dialog.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/visible_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CreateAccountSuccessDialog::CreateAccountSuccessDialog(CreatedAccount account, QString country, Copy copy, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
    , account_(std::move(account))
    , country_(std::move(country))
    , copier_(std::move(copy))
{
    setObjectName(QStringLiteral("createAccountSuccess"));
    const auto& table = nas_file_manager::t();
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(dialog_parts::iconButton(QStringLiteral("common/icon_close"), 16, table.common().cancel(),
        [this] { Q_EMIT closeRequested(); }, this));
    column->addLayout(top);
    column->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_success"), 56, 56, this, palette.success), 0,
        Qt::AlignHCenter);
    auto* title = dialog_parts::title(table.mine().normalAccountCreatedSuccess(), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(dialog_parts::body(table.mine().accountCreated(), this, Qt::AlignCenter));

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("createdAccountBox"));
    // The rule is bound to the box's object name, so the background and rounding do not spread to
    // the label and button inside it.
    box->setStyleSheet(QStringLiteral("#createdAccountBox { background: %1; border-radius: 8px; }").arg(cssColor(palette.surfaceMuted)));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 12, 12, 12);
    summary_ = new QLabel(box);
    summary_->setObjectName(QStringLiteral("createdAccountSummary"));
    // Plain text keeps characters such as < or & in an account or password from being read as
    // markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    NasTextStyles::style(palette.heading, 14, 700).applyTo(summary_);
    boxRow->addWidget(summary_, 1);
    reveal_ = new QToolButton(box);
    reveal_->setObjectName(QStringLiteral("createdAccountReveal"));
    reveal_->setCheckable(true);
    reveal_->setAutoRaise(true);
    reveal_->setCursor(Qt::PointingHandCursor);
    // Without a password there is nothing to unmask, so the toggle is hidden.
    reveal_->setVisible(!account_.password.isEmpty());
    boxRow->addWidget(reveal_, 0, Qt::AlignBottom);
    connect(reveal_, &QToolButton::toggled, this, &CreateAccountSuccessDialog::setRevealed);
    column->addWidget(box);

    MyButton::Options options;
    // The parameter was moved into account_ in the initialiser list, so from there on only the
    // member holds the data.
    options.text = account_.copyLabel();
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    options.radius = 8;
    options.minWidth = 240;
    options.minHeight = 44;
    options.onPressed = [this] { copyInvitation(); };
    copy_ = new MyButton(std::move(options), this);
    copy_->setObjectName(QStringLiteral("createdAccountCopy"));
    column->addSpacing(6);
    column->addWidget(copy_, 0, Qt::AlignHCenter);
    // Must come after summary_ and reveal_ exist, as it fills in the first text, icon and tooltip,
    // starting masked.
    setRevealed(false);
}

void CreateAccountSuccessDialog::setRevealed(bool revealed)
{
    const NasPalette& palette = NasPalette::current();
    // Works on a copy because the name is altered for display; changing account_ itself would put
    // the altered name into the invitation.
    CreatedAccount shown = account_;
    shown.account = VisibleName::of(shown.account);
    summary_->setText(shown.summary(revealed));
    reveal_->setIcon(QIcon(AssetLoader::pixmap(revealed ? QStringLiteral("login/zek_shop_icon_display") : QStringLiteral("login/zek_shop_icon_hide"),
        QSize(18, 18), devicePixelRatioF(), palette.secondaryText)));
    reveal_->setToolTip(nas_file_manager::t().login().password());
    // A click has already set the button, so this matters for direct calls. The blocker keeps
    // setChecked from emitting toggled and calling this method a second time.
    if (reveal_->isChecked() != revealed) {
        const QSignalBlocker quiet(reveal_);
        reveal_->setChecked(revealed);
    }
}

QCoro::Task<> CreateAccountSuccessDialog::copyInvitation()
{
    const PageGuard alive {this};
    // The copy lives in the coroutine frame, so the callable survives the wait even if the dialog
    // and its copier_ are destroyed.
    Copy copier = copier_;
    auto copying = copier(account_.invitationText(country_));
    const bool done = co_await std::move(copying);
    // The signal below belongs to the dialog, so a dialog closed and destroyed during the wait
    // ends the coroutine here.
    if (!alive) {
        co_return;
    }
    if (!done) {
        Log::e(QStringLiteral("the invitation could not be copied"));
    }
    Q_EMIT copied(nas_file_manager::t().file().copySuccess());
}
