/*
 * Builds the name card and runs its one action. Enter in the field and the OK button both start
 * the ok() coroutine, which hands the typed text to the submit callback and waits for its verdict:
 * true calls the close callback, false leaves the card up with its text. submitting_ spans that
 * wait, so a second press cannot start a second submit. The visible texts are set in
 * retranslate(), which runs at the end of construction and again on a language change.
 */
#include "app/pages/widgets/file_dialogs/file_name_dialog.h"

#include "app/pages/file/file_name_rules.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 500;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 44;
} // namespace

FileNameDialog::FileNameDialog(Kind kind, QString name, Submit submit, std::function<void()> close, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , kind_(kind)
    , submit_(std::move(submit))
    , close_(std::move(close))
    , text_(new TextController(std::move(name), this))
    , heading_(file_dialog_parts::label({}, this, 16, 500))
    , cancel_(file_dialog_parts::outlinedButton({}, [this] {
        // Closing does not look at submitting_, so the card can go while a submit is still being
        // awaited; ok() allows for that after its wait.
        if (close_) {
            close_();
        }
    }, this, kButtonWidth, kButtonHeight))
    , ok_(file_dialog_parts::accentButton({}, [this] {
        // A QCoro task starts at once and goes on after its task object is dropped, so the click
        // does not wait for the submit.
        auto submitting = ok();
        Q_UNUSED(submitting)
    }, this, kButtonWidth, kButtonHeight))
{
    setObjectName(kind_ == Kind::newFolder ? QStringLiteral("folderNew") : QStringLiteral("fileRename"));
    heading_->setObjectName(QStringLiteral("title"));
    MyTextField::Options o;
    o.controller = text_;
    o.maxLength = FileNameRules::maxLength;
    o.height = 40;
    o.keyName = QStringLiteral("name");
    // Typed characters are filtered only for a new folder; for the two rename kinds this card sets
    // just the length limit.
    if (kind_ == Kind::newFolder) {
        o.inputFormatters = std::vector<InputFilter> {[](const QString& typed) { return FileNameRules::filterTyped(typed); }};
    }
    field_ = new MyTextField(std::move(o), this);
    field_->setObjectName(QStringLiteral("name"));
    connect(field_, &MyTextField::submitted, this, [this] {
        auto submitting = ok();
        Q_UNUSED(submitting)
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 20);
    column->setSpacing(18);
    auto* header = new QHBoxLayout();
    header->addWidget(heading_, 1);
    header->addWidget(file_dialog_parts::closeIcon(22, [this] {
        if (close_) {
            close_();
        }
    }, this), 0, Qt::AlignTop);
    column->addLayout(header);
    auto* fieldRow = new QHBoxLayout();
    // 6 on top of the column's right margin of 18 gives 24, the same as on the left. The header
    // row goes without it, so the close icon sits further out.
    fieldRow->setContentsMargins(0, 0, 6, 0);
    fieldRow->addWidget(field_);
    column->addLayout(fieldRow);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 6, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
    retranslate();
}

QString FileNameDialog::typed() const
{
    return text_->text();
}

QCoro::Task<> FileNameDialog::ok()
{
    if (submitting_ || !submit_) {
        co_return;
    }
    // Taken before the wait, because the card may be destroyed during it; no member may be touched
    // afterwards until the guard has been tested.
    const PageGuard alive {this};
    submitting_ = true;
    auto submitting = submit_(text_->text());
    const bool closes = co_await std::move(submitting);
    if (!alive) {
        co_return;
    }
    // Reset before close_() runs, since closing may destroy the card.
    submitting_ = false;
    if (closes && close_) {
        close_();
    }
}

void FileNameDialog::retranslate()
{
    const auto& texts = appTexts(this);
    switch (kind_) {
    case Kind::renameFile:
        heading_->setText(texts.common().rename() + texts.main().documents());
        break;
    case Kind::renameFolder:
        heading_->setText(texts.common().rename() + texts.file().folder());
        break;
    case Kind::newFolder:
        heading_->setText(texts.file().newFolder());
        break;
    }
    if (field_ != nullptr && kind_ == Kind::newFolder) {
        field_->input()->setPlaceholderText(texts.file().enterFolderName());
        field_->input()->setAccessibleName(texts.file().enterFolderName());
    }
    cancel_->setLabel(texts.common().cancel());
    ok_->setLabel(texts.common().ok());
}

void FileNameDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}
