/*
 * Asks for confirmation before a folder leaves synchronisation and reports the answer as
 * confirmRequested() or closeRequested(). The dialog removes nothing and does not close itself:
 * the page does both, and calls setBusy() before it starts the removal. The path is kept as a
 * member because the folder line is put together anew on a language change.
 */
#include "app/pages/sync/dialog_remove_sync_widget.h"

#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 500;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 44;
} // namespace

DialogRemoveSyncWidget::DialogRemoveSyncWidget(QString path, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , path_(std::move(path))
    , title_(file_dialog_parts::label({}, this, 16, 500))
    , folder_(file_dialog_parts::label({}, this, 14))
    , notice_(file_dialog_parts::label({}, this, 13))
    , confirm_(file_dialog_parts::accentButton({}, [this] { Q_EMIT confirmRequested(); }, this, kButtonWidth, kButtonHeight))
    , cancel_(file_dialog_parts::outlinedButton({}, [this] { Q_EMIT closeRequested(); }, this, kButtonWidth, kButtonHeight))
{
    setObjectName(QStringLiteral("removeSync"));
    title_->setObjectName(QStringLiteral("title"));
    folder_->setObjectName(QStringLiteral("folder"));
    confirm_->setObjectName(QStringLiteral("confirmRemoval"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    notice_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().secondaryText)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 20);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(folder_);
    column->addWidget(notice_);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 4, 6, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    // The labels and buttons were created with empty texts and get their words here.
    retranslate();
}

// Works by exchanging the confirm button's handler: while busy it is an empty function, so a
// second press emits no second confirmRequested(). Passing false puts the emitting handler back.
// Cancel keeps its handler throughout.
void DialogRemoveSyncWidget::setBusy(bool busy)
{
    // Both branches are spelled out as std::function because an empty initialiser and a lambda
    // have no common type for the conditional.
    confirm_->setOnPressed(busy ? std::function<void()> {} : std::function<void()> {[this] { Q_EMIT confirmRequested(); }});
}

void DialogRemoveSyncWidget::retranslate()
{
    const auto& texts = appTexts(this);
    title_->setText(texts.mine().removeSyncDir());
    // The path is made presentable first and prepared for line breaking second; path_ itself stays
    // as it was given.
    folder_->setText(texts.mine().syncFolder() + QLatin1Char(' ') + FixAutoLines::fixAutoLines(VisibleName::of(path_)));
    // A sentence wraps at its words; only the path breaks anywhere.
    notice_->setText(texts.mine().folderWillBeDeletedFromTheSynchronization());
    confirm_->setLabel(texts.mine().confirmRemoval());
    cancel_->setLabel(texts.common().cancel());
}

void DialogRemoveSyncWidget::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
