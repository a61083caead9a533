/*
 * Asks before a download task is deleted and learns whether the device file goes too. Both show
 * functions open a DeleteTaskDialog under the same tag, wait for its answer and read a flag that
 * the box's toggled signal keeps up to date. The two flags have opposite meanings: the
 * controller's deleteNas is true while the files stay, the process-wide deleteNas() is true while
 * they go. The aria2 function also runs the deletion; the other only returns the choice.
 */
#include "app/pages/download/delete_dialogs.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int boxSize = 14;
constexpr int boxMargin = 6;

QString boxText()
{
    return nas_file_manager::t().mine().nasFileIsAlsoDeleted();
}

} // namespace

DeleteFilesBox::DeleteFilesBox(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("deleteFilesBox"));
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(boxText());
    setFont(NasTextStyles::font(13));
}

// The width is the box, a margin on both sides of it, the text and 2 spare pixels: a text of 100
// gives 14 + 12 + 100 + 2 = 128. The height is at least 26.
QSize DeleteFilesBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(boxSize + 2 * boxMargin + metrics.horizontalAdvance(text()) + 2,
        std::max(boxSize + 2 * boxMargin, metrics.height()));
}

void DeleteFilesBox::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box(boxMargin, (height() - boxSize) / 2, boxSize, boxSize);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawRoundedRect(box, 3, 3);
        painter.drawPixmap(box.adjusted(2, 2, -2, -2),
            AssetLoader::pixmap(QStringLiteral("file/icon_select_local"), box.adjusted(2, 2, -2, -2).size(),
                devicePixelRatioF(), palette.onAccent));
    } else {
        painter.setPen(QPen(hasFocus() ? palette.accent : palette.border, 1));
        painter.setBrush(palette.surface);
        // The outline is moved in by half a pixel so that the 1 pixel pen covers whole pixels; on
        // the edge itself it would be smeared over two.
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    painter.setPen(palette.text);
    painter.setFont(font());
    // box.right() is 6 + 14 - 1 = 19, so the text starts at 26, right after the room sizeHint sets
    // aside for the box and its margins.
    painter.drawText(QRect(box.right() + boxMargin + 1, 0, width() - box.right() - boxMargin, height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}

void DeleteFilesBox::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setText(boxText());
        // The new text may have another width, so the layout has to ask sizeHint again.
        updateGeometry();
    }
}

DeleteTaskDialog::DeleteTaskDialog(std::optional<bool> box, std::function<void(bool)> close, QWidget* parent)
    : DialogCard(400, std::nullopt, 12, parent)
{
    setObjectName(QStringLiteral("deleteTaskDialog"));
    const auto& t = nas_file_manager::t();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 24, 26, 24);
    column->setSpacing(0);
    title_ = dialog_parts::title(t.mine().confirmToDelete(), this, 17);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    column->addSpacing(20);
    // Without a value no box is made and box() gives null, which callers have to check; false
    // gives a box that starts clear.
    if (box) {
        box_ = new DeleteFilesBox(this);
        box_->setChecked(*box);
        column->addWidget(box_, 0, Qt::AlignHCenter);
        column->addSpacing(20);
    }
    auto* buttons = new QHBoxLayout();
    cancel_ = dialog_parts::outlinedButton(t.common().cancel(), [close] { close(false); }, this, 100, 40);
    ok_ = dialog_parts::filledButton(t.common().ok(), [close] { close(true); }, this, 100, 40);
    ok_->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
}

// The box is left out because it renews its own text in its changeEvent.
void DeleteTaskDialog::retranslate()
{
    const auto& t = nas_file_manager::t();
    title_->setText(t.mine().confirmToDelete());
    cancel_->setLabel(t.common().cancel());
    ok_->setLabel(t.common().ok());
}

void DeleteTaskDialog::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

namespace delete_dialogs {

namespace {

DialogOptions dialogOptions()
{
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    return options;
}

void closeWith(DialogHost* host, bool ok)
{
    // Cancel also sends a result that holds a value, namely false, so whoever waits must test both
    // the result and its bool. A host that has gone arrives here as null.
    if (host != nullptr) {
        host->close(DeleteTaskDialog::tag, DialogResult(QVariant(ok)));
    }
}

} // namespace

QCoro::Task<DownloadSdk::DeleteOutcome> nothingDeleted()
{
    co_return DownloadSdk::DeleteOutcome::refused;
}

ObservableValue<bool>& deleteNas()
{
    // One flag for the whole process, made on first use. showCommonDialog clears it at each
    // opening, so a tick from an earlier dialog does not carry over.
    static ObservableValue<bool> flag {false};
    return flag;
}

QCoro::Task<std::optional<DownloadSdk::DeleteOutcome>> showDeleteAria2TaskDialog(DialogHost* host,
    std::shared_ptr<DownloadSdk> controller, Aria2Delete onDelete)
{
    if (host == nullptr || controller == nullptr) {
        co_return std::nullopt;
    }
    const PageGuard alive {host, controller.get()};
    // Every dialog opens with the box clear: the files stay unless the user ticks it now.
    controller->deleteNas.set(true);
    const QPointer<DialogHost> dialogs(host);
    // The dialog's callbacks hold the controller weakly; it is this coroutine's parameter that
    // keeps it alive during the wait.
    const std::weak_ptr<DownloadSdk> weak = controller;
    const QFuture<DialogResult> answer = host->show(DeleteTaskDialog::tag, [dialogs, weak]() -> QWidget* {
        auto* dialog = new DeleteTaskDialog(false, [dialogs](bool ok) { closeWith(dialogs.data(), ok); });
        QObject::connect(dialog->box(), &QAbstractButton::toggled, dialog, [weak](bool ticked) {
            if (const auto sdk = weak.lock()) {
                sdk->deleteNas.set(!ticked);
                Log::i(QStringLiteral("aria2 delete: remove the device files too: ")
                    + (ticked ? QStringLiteral("yes") : QStringLiteral("no")));
            }
        });
        return dialog;
    }, dialogOptions());
    const DialogResult result = co_await answer;
    if (!alive) {
        co_return std::nullopt;
    }
    // The box may have been ticked before Cancel, so the flag is set back to keeping the files.
    if (!result || !result->toBool()) {
        controller->deleteNas.set(true);
        co_return std::nullopt;
    }
    // A ticked box arrives here as false, so keepFiles is off. onDelete lives in this coroutine's
    // frame, so what it captures lasts until the deletion has ended.
    QCoro::Task<DownloadSdk::DeleteOutcome> deleting = onDelete(controller->deleteNas.value());
    const DownloadSdk::DeleteOutcome outcome = co_await std::move(deleting);
    co_return outcome;
}

QCoro::Task<std::optional<bool>> showCommonDialog(DialogHost* host, bool withBox)
{
    if (host == nullptr) {
        co_return std::nullopt;
    }
    const PageGuard alive {host};
    deleteNas().set(false);
    const QPointer<DialogHost> dialogs(host);
    const QFuture<DialogResult> answer = host->show(DeleteTaskDialog::tag, [dialogs, withBox]() -> QWidget* {
        auto* dialog = new DeleteTaskDialog(withBox ? std::optional<bool>(false) : std::nullopt,
            [dialogs](bool ok) { closeWith(dialogs.data(), ok); });
        if (dialog->box() != nullptr) {
            QObject::connect(dialog->box(), &QAbstractButton::toggled, dialog, [](bool ticked) {
                deleteNas().set(ticked);
                Log::i(QStringLiteral("m3u8 delete: remove the device file too: ") + (ticked ? QStringLiteral("yes") : QStringLiteral("no")));
            });
        }
        return dialog;
    }, dialogOptions());
    const DialogResult result = co_await answer;
    // Cancel, a dialog closed without a value and a page gone meanwhile all give none. After OK
    // the value may be false, which is still a yes to the deletion, so callers must test for a
    // value before reading it.
    if (!alive || !result || !result->toBool()) {
        co_return std::nullopt;
    }
    co_return deleteNas().value();
}

} // namespace delete_dialogs
