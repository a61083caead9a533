/*
 * Lets the user type or paste a key and reports the raw text through createRequested(); whether
 * the key is valid is decided by the receiver. The field limits its own length on three paths: a
 * paste that is too long is refused whole, Shift+Enter is ignored in a full field, and other
 * typing past the limit is undone. Enter in the field and the create button lead to the same
 * signal. The dialog stays open until its owner closes it.
 */
#include "app/pages/sync/dialog_paste_key_widget.h"

#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 520;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 44;
} // namespace

SyncKeyField::SyncKeyField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("pasteKeyField"));
    // Tab moves on to the next control instead of putting a tab character into the key.
    setTabChangesFocus(true);
    setFont(NasTextStyles::font(14));
    const NasPalette& colours = NasPalette::current();
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 6px; }"
                                 "QPlainTextEdit:focus { border-color: %3; }")
                      .arg(cssColor(colours.surface), cssColor(colours.border), cssColor(colours.accent)));
    const int line = fontMetrics().lineSpacing();
    // The 22 pixels hold the 6 px padding and 1 px border above and below, 14 in all, and leave 8
    // for the document's margin. With a line spacing of 20 the field is 20 * 12 + 22 = 262 high.
    setFixedHeight(line * maxLines + 22);
}

void SyncKeyField::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText()) {
        return;
    }
    const QString text = source->text();
    // A paste replaces the selection, so selected characters do not count. With 8000 characters of
    // which 500 are selected, 7500 are kept: a paste of 692 just fits into 8192, one of 693 is
    // refused.
    const qsizetype kept = toPlainText().size() - textCursor().selectedText().size();
    if (text.size() > maxCharacters || kept + text.size() > maxCharacters) {
        Q_EMIT pasteRefused();
        return;
    }
    insertPlainText(text);
}

void SyncKeyField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A plain Enter is swallowed here, so no line break gets into the key that is submitted.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    // Only Enter with Shift gets this far.
    if (enter && toPlainText().size() >= maxCharacters) {
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

DialogPasteKeyWidget::DialogPasteKeyWidget(QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , title_(file_dialog_parts::label({}, this, 16, 500))
    , field_(new SyncKeyField(this))
    , create_(file_dialog_parts::accentButton({}, [this] { Q_EMIT createRequested(typed()); }, this, kButtonWidth,
          kButtonHeight))
    , cancel_(file_dialog_parts::outlinedButton({}, [this] { Q_EMIT closeRequested(); }, this, kButtonWidth, kButtonHeight))
{
    setObjectName(QStringLiteral("pasteKey"));
    title_->setObjectName(QStringLiteral("title"));
    create_->setObjectName(QStringLiteral("create"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(field_, &SyncKeyField::submitted, this, [this] { Q_EMIT createRequested(typed()); });
    connect(field_, &SyncKeyField::pasteRefused, this, &DialogPasteKeyWidget::pasteRefused);
    // Typed text past any key's length goes no further.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        // characterCount() also counts the document's closing paragraph mark, hence the + 1: 8192
        // characters count as 8193 and stay, one more gives 8194 and is undone.
        if (field_->document()->characterCount() > SyncKeyField::maxCharacters + 1) {
            field_->undo();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 20);
    column->setSpacing(18);
    auto* header = new QHBoxLayout();
    header->addWidget(title_, 1);
    auto* close = file_dialog_parts::closeIcon(22, [this] { Q_EMIT closeRequested(); }, this);
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    auto* fieldRow = new QHBoxLayout();
    fieldRow->setContentsMargins(0, 0, 6, 0);
    fieldRow->addWidget(field_);
    column->addLayout(fieldRow);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 6, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    column->addLayout(buttons);
    // Focus given to the dialog lands in the field; the page relies on this when it calls
    // setFocus() after showing it.
    setFocusProxy(field_);
    retranslate();
}

QString DialogPasteKeyWidget::typed() const
{
    // Neither trimmed nor checked; line breaks inside the text are kept.
    return field_->toPlainText();
}

void DialogPasteKeyWidget::retranslate()
{
    const auto& texts = appTexts(this);
    title_->setText(texts.mine().pasteKey());
    field_->setPlaceholderText(texts.mine().pasteItHere());
    field_->setAccessibleName(texts.mine().pasteKey());
    create_->setLabel(texts.mine().create());
    cancel_->setLabel(texts.common().cancel());
}

void DialogPasteKeyWidget::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
