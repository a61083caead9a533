#include "app/pages/mine/modify_remark_dialog.h"

#include "app/pages/mine/member_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/util/visible_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ModifyRemarkDialog::ModifyRemarkDialog(const SdkUserMemberInfo& member, TextController* remark, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
    , remark_(remark)
{
    setObjectName(QStringLiteral("modifyRemarkDialog"));
    const auto& table = nas_file_manager::t();
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 22);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->addWidget(dialog_parts::title(table.mine().setRemarkName(), this));
    top->addStretch(1);
    top->addWidget(dialog_parts::iconButton(QStringLiteral("common/icon_close"), 16, table.common().cancel(),
        [this] { Q_EMIT closeRequested(); }, this));
    column->addLayout(top);

    auto* account = new QLabel(this);
    account->setObjectName(QStringLiteral("remarkAccount"));
    account->setTextFormat(Qt::PlainText);
    account->setWordWrap(true);
    NasTextStyles::style(palette.text, 14).applyTo(account);
    account->setText(table.mine().account() + QStringLiteral(":") + VisibleName::of(MemberRules::name(member)));
    column->addWidget(account);

    auto* label = new QLabel(table.login().accountRemarks(), this);
    NasTextStyles::style(palette.secondaryText, 13).applyTo(label);
    column->addWidget(label);
    remark_->setText(member.memoName());
    MyTextField::Options options;
    options.controller = remark_;
    options.maxLength = MemberRules::remarkMaxLength;
    options.hintText = member.memoName().isEmpty() ? table.login().userRemarkInfo() : VisibleName::of(member.memoName());
    options.height = 40;
    field_ = new MyTextField(std::move(options), this);
    field_->setObjectName(QStringLiteral("remarkField"));
    column->addWidget(field_);

    auto* note = new QLabel(table.login().remarkMustLength(), this);
    note->setWordWrap(true);
    NasTextStyles::style(palette.quietText, 12).applyTo(note);
    column->addWidget(note);
    ok_ = dialog_parts::filledButton(table.common().ok(), [this] { Q_EMIT confirmed(remark_->text()); }, this, 120, 40);
    ok_->setObjectName(QStringLiteral("remarkOk"));
    column->addWidget(ok_, 0, Qt::AlignRight);
    connect(field_, &MyTextField::submitted, this, [this] {
        if (ok_->isEnabled()) {
            Q_EMIT confirmed(remark_->text());
        }
    });
}

void ModifyRemarkDialog::setBusy(bool busy)
{
    ok_->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { Q_EMIT confirmed(remark_->text()); }));
}
