/*
 * Asks one question and passes the answer on: each of the three buttons calls the same callback
 * with its own FileOperation. The card does not close itself, so that is up to the callback. The
 * two counts are kept as members because their sentences are built again on a language change,
 * while the target path needs no translation and is set once.
 */
#include "app/pages/widgets/file_dialogs/duplication_confirm_widget.h"

#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 500;
constexpr int kButtonHeight = 54;

// The square corners and the card's zero side margins let the button run from edge to edge. The
// label is left to retranslate.
MyButton* answerButton(const QString& name, std::function<void()> pressed, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.textColor = palette.accent;
    o.backgroundColor = Qt::transparent; // the card's rounded corners show through
    o.onPressed = std::move(pressed);
    o.minHeight = kButtonHeight;
    o.radius = 0;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(name);
    return button;
}

// A plain frame, one pixel high, that gets its colour from the style sheet's background.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(NasPalette::current().divider)));
    return line;
}

} // namespace

// Each button holds its own copy of the callback and does not refer to the card. The callback is
// called without a test, so it must not be empty: an empty std::function throws when called. The
// target is not moved from, because it is used twice.
DuplicationConfirmWidget::DuplicationConfirmWidget(int count, QString target, int duplicates,
    std::function<void(FileOperation)> answer, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , count_(count)
    , duplicates_(duplicates)
    , operated_(file_dialog_parts::label({}, this, 16, 500))
    , target_(file_dialog_parts::label(FixAutoLines::fixAutoLines(target), this, 14))
    , clashes_(file_dialog_parts::label({}, this, 14))
    , replace_(answerButton(QStringLiteral("replace"), [answer] { answer(FileOperation::override); }, this))
    , skip_(answerButton(QStringLiteral("skip"), [answer] { answer(FileOperation::skip); }, this))
    , duplicate_(answerButton(QStringLiteral("duplicate"), [answer] { answer(FileOperation::duplicate); }, this))
{
    setObjectName(QStringLiteral("duplicationConfirm"));
    operated_->setObjectName(QStringLiteral("operated"));
    target_->setObjectName(QStringLiteral("target"));
    clashes_->setObjectName(QStringLiteral("clashes"));
    NasTextStyles::style(NasPalette::current().accent, 14).applyTo(target_);
    // The label shows the path as fixAutoLines returns it; the tooltip has it exactly as it was
    // passed in.
    target_->setToolTip(target);
    for (QLabel* text : {operated_, target_, clashes_}) {
        text->setAlignment(Qt::AlignCenter);
    }
    auto* column = new QVBoxLayout(this);
    // No side margins and no spacing here, so that lines and buttons touch the edges and each
    // other; the texts get their margins of 24 from the inner layout.
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(0);
    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(24, 0, 24, 20);
    texts->setSpacing(10);
    texts->addWidget(operated_);
    texts->addWidget(target_);
    texts->addWidget(clashes_);
    column->addLayout(texts);
    // The order in this list is the order on screen. Each button brings the line above it, so the
    // first line also parts the texts from the answers.
    for (MyButton* button : {replace_, skip_, duplicate_}) {
        column->addWidget(separator(this));
        column->addWidget(button);
    }
    retranslate();
}

void DuplicationConfirmWidget::retranslate()
{
    const auto& texts = appTexts(this);
    // The numbers go in as strings, so a count of 3 is passed as "3" and the translation decides
    // where it stands.
    operated_->setText(texts.file().folderBeingOperated({.num = QString::number(count_)}));
    clashes_->setText(texts.file().targetContainsSameFileReplacement({.num = QString::number(duplicates_)}));
    replace_->setLabel(texts.file().replaceFilesInTarget());
    skip_->setLabel(texts.file().skipTheseFiles());
    duplicate_->setLabel(texts.file().allFilesCreatedDuplicateFiles());
}

void DuplicationConfirmWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}
