/*
 * Shows one member's remark for editing and reports the result through signals; it saves nothing
 * and does not close itself. The text lives in the page's TextController, which the field edits
 * and which is read at the moment of confirming, by the OK button or by Enter in the field. The
 * widgets are built with empty texts, and retranslate fills them in.
 */
#include "app/pages/mine/modify_remark_dialog.h"

#include "app/pages/mine/member_rules.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QVBoxLayout>

ModifyRemarkDialog::ModifyRemarkDialog(const SdkUserMemberInfo& member, TextController* remark, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
    , member_(member)
    , remark_(remark)
{
    setObjectName(QStringLiteral("modifyRemarkDialog"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 22);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    title_ = dialog_parts::title(QString(), this);
    top->addWidget(title_);
    top->addStretch(1);
    // This only asks for closing; the dialog's owner has to act on the signal.
    close_ = dialog_parts::iconButton(QStringLiteral("common/icon_close"), 16, QString(), [this] { Q_EMIT closeRequested(); }, this);
    top->addWidget(close_);
    column->addLayout(top);

    account_ = new QLabel(this);
    account_->setObjectName(QStringLiteral("remarkAccount"));
    // A name that contains markup characters is shown as it is and not read as rich text.
    account_->setTextFormat(Qt::PlainText);
    account_->setWordWrap(true);
    NasTextStyles::style(palette.text, 14).applyTo(account_);
    column->addWidget(account_);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("remarkLabel"));
    NasTextStyles::style(palette.secondaryText, 13).applyTo(label_);
    column->addWidget(label_);
    // The shared controller may still hold the text of an earlier opening, so it is overwritten
    // with this member's remark, or emptied if there is none.
    remark_->setText(member.memoName());
    MyTextField::Options options;
    options.controller = remark_;
    options.maxLength = MemberRules::remarkMaxLength;
    options.height = 40;
    field_ = new MyTextField(std::move(options), this);
    field_->setObjectName(QStringLiteral("remarkField"));
    column->addWidget(field_);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("remarkNote"));
    note_->setWordWrap(true);
    NasTextStyles::style(palette.quietText, 12).applyTo(note_);
    column->addWidget(note_);
    ok_ = dialog_parts::filledButton(QString(), [this] { Q_EMIT confirmed(remark_->text()); }, this, 120, 40);
    ok_->setObjectName(QStringLiteral("remarkOk"));
    column->addWidget(ok_, 0, Qt::AlignRight);
    connect(field_, &MyTextField::submitted, this, [this] {
        // Enter obeys the same lock as the button: a submit while OK is disabled emits nothing.
        if (ok_->isEnabled()) {
            Q_EMIT confirmed(remark_->text());
        }
    });
    // Comes last because it writes to the widgets made above.
    retranslate();
}

void ModifyRemarkDialog::retranslate()
{
    const auto& table = nas_file_manager::t();
    title_->setText(table.mine().setRemarkName());
    close_->setAccessibleName(table.common().cancel());
    close_->setToolTip(table.common().cancel());
    account_->setText(label_text::withColon(table.mine().account(), table) + VisibleName::of(MemberRules::name(member_)));
    label_->setText(table.login().accountRemarks());
    // The stored remark doubles as the placeholder, so a user who clears the field still sees what
    // was there. A member without a remark gets the general hint.
    const QString hint = member_.memoName().isEmpty() ? table.login().userRemarkInfo() : VisibleName::of(member_.memoName());
    field_->input()->setPlaceholderText(hint);
    field_->input()->setAccessibleName(hint);
    note_->setText(table.login().remarkMustLength());
    ok_->setLabel(table.common().ok());
}

void ModifyRemarkDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}

void ModifyRemarkDialog::setBusy(bool busy)
{
    // An empty function leaves OK without an action. Passing false puts back the handler the
    // constructor installed, which reads the text at the click and not now.
    ok_->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { Q_EMIT confirmed(remark_->text()); }));
}
