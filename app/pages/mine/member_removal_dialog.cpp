#include "app/pages/mine/member_removal_dialog.h"

#include "app/pages/mine/member_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MemberRemovalDialog::MemberRemovalDialog(const SdkUserMemberInfo& member, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
{
    setObjectName(QStringLiteral("memberRemovalDialog"));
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
    column->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_cancel_account_warning"), 56, 56, this, palette.danger),
        0, Qt::AlignHCenter);

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("removalTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    NasTextStyles::style(palette.heading, 16, 600).applyTo(title);
    title->setText(table.login().generalAccount() + QStringLiteral(":") + VisibleName::of(MemberRules::name(member)));
    column->addWidget(title);

    const auto line = [this, column](const QString& text, QColor colour) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        NasTextStyles::style(colour, 13).applyTo(label);
        column->addWidget(label);
        return label;
    };
    line(QStringLiteral("*") + table.login().logoutOrdinaryUserAccount(), palette.danger);
    line(FixAutoLines::fixAutoLines(table.login().logoutUserAccountStepOne()), palette.secondaryText);
    line(table.login().logoutUserAccountStepTwo(), palette.secondaryText);
    line(table.login().logoutUserAccountStepThree(), palette.secondaryText);
    line(QStringLiteral("4、") + table.login().accountToBeActivatedDirCancelled(), palette.secondaryText);

    MyButton::Options options;
    options.text = table.login().confirmLogout();
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.danger;
    options.disabledBackgroundColor = palette.dangerTint;
    options.disabledTextColor = palette.onAccent;
    options.radius = 8;
    options.minWidth = 200;
    options.minHeight = 44;
    options.onPressed = [this] { Q_EMIT confirmed(); };
    confirm_ = new MyButton(std::move(options), this);
    confirm_->setObjectName(QStringLiteral("removalConfirm"));
    column->addSpacing(8);
    column->addWidget(confirm_, 0, Qt::AlignHCenter);
}
