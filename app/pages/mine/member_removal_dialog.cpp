/*
 * Lays out a warning with a title, five text lines and a confirm button, and turns its two buttons
 * into signals. The constructor makes the widgets without their texts; retranslate() fills them
 * in, once at the end of construction and again at each language change. The member is held for as
 * long as the dialog exists because the title is rebuilt from its name each time.
 */
#include "app/pages/mine/member_removal_dialog.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/mine/member_rules.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MemberRemovalDialog::MemberRemovalDialog(const SdkUserMemberInfo& member, QWidget* parent)
    : DialogCard(width, std::nullopt, 8, parent)
    , member_(member)
{
    setObjectName(QStringLiteral("memberRemovalDialog"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    close_ = dialog_parts::iconButton(QStringLiteral("common/icon_close"), 16, QString(), [this] { Q_EMIT closeRequested(); }, this);
    top->addWidget(close_);
    column->addLayout(top);
    column->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_cancel_account_warning"), 56, 56, this, palette.danger),
        0, Qt::AlignHCenter);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("removalTitle"));
    // The title holds a member's name, so it is plain text: characters that look like markup are
    // shown as they are.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    NasTextStyles::style(palette.heading, 16, 600).applyTo(title_);
    column->addWidget(title_);

    // The count is shared with retranslate(), which fills indexes 0 to 4 through at(); with fewer
    // labels that access would be out of range. Index 0 is the red note.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("removalLine%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        NasTextStyles::style(i == 0 ? palette.danger : palette.secondaryText, 13).applyTo(label);
        column->addWidget(label);
        lines_.append(label);
    }

    MyButton::Options options;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.danger;
    options.disabledBackgroundColor = palette.dangerTint;
    options.disabledTextColor = palette.onAccent;
    options.radius = 8;
    options.minWidth = 200;
    options.minHeight = 44;
    // The signal carries no member, so its receiver has to know whom the dialog was opened for.
    // Nothing here closes the dialog afterwards.
    options.onPressed = [this] { Q_EMIT confirmed(); };
    confirm_ = new MyButton(std::move(options), this);
    confirm_->setObjectName(QStringLiteral("removalConfirm"));
    column->addSpacing(8);
    column->addWidget(confirm_, 0, Qt::AlignHCenter);
    // Has to come last: it writes to the close button, the title, the lines and the confirm button
    // made above.
    retranslate();
}

QString MemberRemovalDialog::wrappable(const QString& text, const QString& languageCode)
{
    // The code must be exactly "zh"; with another one the text comes back unchanged.
    return languageCode == QLatin1String("zh") ? FixAutoLines::fixAutoLines(text) : text;
}

void MemberRemovalDialog::retranslate()
{
    const auto& table = nas_file_manager::t();
    // The button was made with an empty text, so its accessible name and its tooltip both come
    // from here.
    close_->setAccessibleName(table.common().cancel());
    close_->setToolTip(table.common().cancel());
    title_->setText(label_text::withColon(table.login().generalAccount(), table) + VisibleName::of(MemberRules::name(member_)));
    const QString language = LoginChecks::interfaceLanguage();
    lines_.at(0)->setText(QStringLiteral("*") + table.login().logoutOrdinaryUserAccount());
    lines_.at(1)->setText(wrappable(table.login().logoutUserAccountStepOne(), language));
    lines_.at(2)->setText(table.login().logoutUserAccountStepTwo());
    lines_.at(3)->setText(table.login().logoutUserAccountStepThree());
    // The step number is joined on here, outside the translated text, and is therefore the same in
    // each language.
    lines_.at(4)->setText(QStringLiteral("4、") + table.login().accountToBeActivatedDirCancelled());
    confirm_->setLabel(table.login().confirmLogout());
}

void MemberRemovalDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    // The base class gets each event, language changes included, so its own handling is kept.
    DialogCard::changeEvent(event);
}
