/*
 * Asks the user for download links and hands back the raw text. ask shows the dialog on a host and
 * waits; Cancel, Confirm and Ctrl+Enter all end in close_, which closes the dialog under its tag
 * and so resumes ask. The text is neither split into lines nor checked on the way.
 */
#include "app/pages/download/aria2_torrent_input_dialog.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

Aria2TorrentInputDialog::Aria2TorrentInputDialog(std::function<void(std::optional<QString>)> close, QWidget* parent)
    : DialogCard(width, height, 12, parent)
    , close_(std::move(close))
    , title_(dialog_parts::title(QString(), this, 18))
    , subtitle_(new QLabel(this))
    , field_(new QPlainTextEdit(this))
    , hint_(new QLabel(this))
{
    setObjectName(QStringLiteral("aria2TorrentInputDialog"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    column->addSpacing(16);
    NasTextStyles::style(palette.text, 14).applyTo(subtitle_);
    column->addWidget(subtitle_);
    column->addSpacing(8);
    field_->setObjectName(QStringLiteral("links"));
    field_->setFixedHeight(232);
    field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field_->setFont(NasTextStyles::font(13));
    field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px; }"
                                         "QPlainTextEdit:focus { border-color: %4; }")
                              .arg(cssColor(palette.surface), cssColor(palette.text), cssColor(palette.border),
                                  cssColor(palette.accent)));
    field_->installEventFilter(this);
    column->addWidget(field_);
    column->addSpacing(8);
    NasTextStyles::style(palette.secondaryText, 12).applyTo(hint_);
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    // Both buttons are made without a label; retranslate fills in the texts at the end, once all
    // the widgets it touches exist.
    cancel_ = dialog_parts::outlinedButton(QString(), [this] { close_(std::nullopt); }, this, 150, 44);
    confirm_ = dialog_parts::filledButton(QString(), [this] { confirm(); }, this, 150, 44, false);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    retranslate();
}

void Aria2TorrentInputDialog::retranslate()
{
    const auto& t = nas_file_manager::t();
    title_->setText(t.mine().downloadFromUrl());
    subtitle_->setText(t.mine().addTorrentLink());
    hint_->setText(t.mine().oneLinkPerLine());
    field_->setPlaceholderText(t.mine().oneLinkPerLine());
    cancel_->setLabel(t.common().cancel());
    confirm_->setLabel(t.common().confirm());
}

void Aria2TorrentInputDialog::confirm()
{
    // An empty field is confirmed too, as an empty string, which the caller of ask can tell from
    // the none of Cancel.
    close_(field_->toPlainText());
}

void Aria2TorrentInputDialog::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void Aria2TorrentInputDialog::showEvent(QShowEvent* event)
{
    DialogCard::showEvent(event);
    // Focus is set from the event loop, after the show event has been dealt with. With field_ as
    // the timer's context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field_, [field = QPointer<QPlainTextEdit>(field_)] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool Aria2TorrentInputDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses go to the focused field, not to the card, so they are caught here before the
    // editor handles them.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The modifier is tested by bit, not for equality: Enter on the keypad also carries the
        // keypad modifier, and Ctrl with it must still confirm. Returning true keeps the key from
        // the editor.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            confirm();
            return true;
        }
    }
    return DialogCard::eventFilter(watched, event);
}

QCoro::Task<std::optional<QString>> Aria2TorrentInputDialog::ask(DialogHost* host)
{
    if (host == nullptr) {
        co_return std::nullopt;
    }
    // The host may be destroyed while the dialog is open, so the callback holds it weakly, and the
    // raw pointer is not used after the wait.
    const QPointer<DialogHost> dialogs(host);
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    const QFuture<DialogResult> answer = host->show(tag, [dialogs]() -> QWidget* {
        return new Aria2TorrentInputDialog([dialogs](std::optional<QString> text) {
            if (dialogs) {
                dialogs->close(tag, text ? DialogResult(QVariant(*text)) : std::nullopt);
            }
        });
    }, std::move(options));
    const DialogResult result = co_await answer;
    // A dialog that ends without a value counts as cancelled, however it was closed.
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->toString();
}
