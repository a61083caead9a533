/*
 * Follows one running file operation through a shared TaskFileOptSdk and shows it as text and a
 * bar. Its progress, rate and remainingFiles signals all lead to showFigures, which redraws every
 * figure from the current values; a language change reaches the same method through retranslate.
 * The figures may be null, and the card then shows zeros. The two buttons go through callbacks
 * handed in by the owner, and because closing deletes the card, the background path works on local
 * copies from there on.
 */
#include "app/pages/widgets/file_dialogs/dialog_file_opt_widget.h"

#include "app/pages/file/file_events.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 210;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 48;

// The colours are read from the palette once, when the bar is built. The radius of 3 is half of
// the bar's fixed height of 6, which gives it round ends.
QString barStyle()
{
    const NasPalette& palette = NasPalette::current();
    return QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                          "QProgressBar::chunk { background: %2; border-radius: 3px; }")
        .arg(cssColor(palette.track), cssColor(palette.accent));
}

// A free coroutine with by-value parameters: the callback lives in the coroutine's own frame, so
// it survives if the operation closes the card while the answer is still awaited. An empty
// callback makes the button do nothing.
QCoro::Task<> askCancel(PageGuard guard, std::function<QCoro::Task<bool>()> cancel)
{
    if (!cancel) {
        co_return;
    }
    auto asking = cancel();
    co_await std::move(asking);
    Q_UNUSED(guard) // the card stays as it is; the operation closes it
}

} // namespace

// The labels and buttons start with empty texts; retranslate fills them at the end of the body. By
// then the parameters have been moved from, so the body must read the members, such as figures_,
// instead.
DialogFileOptWidget::DialogFileOptWidget(QString titleKey, QString taskId, std::shared_ptr<TaskFileOptSdk> figures,
    FilePrompts::ProgressActions actions, std::function<void()> close, QWidget* parent)
    : DialogCard(kWidth, kHeight, 8, parent)
    , titleKey_(std::move(titleKey))
    , taskId_(std::move(taskId))
    , figures_(std::move(figures))
    , actions_(std::move(actions))
    , close_(std::move(close))
    , heading_(file_dialog_parts::label({}, this, 16, 500))
    , note_(file_dialog_parts::label({}, this, 12))
    , count_(file_dialog_parts::label({}, this, 13, 400, false))
    , rate_(file_dialog_parts::label({}, this, 13, 400, false))
    , bar_(new QProgressBar(this))
    , cancel_(file_dialog_parts::greyButton({}, [this] { cancelPressed(); }, this, kButtonWidth, kButtonHeight))
    , background_(file_dialog_parts::accentButton({}, [this] { backgroundPressed(); }, this, kButtonWidth, kButtonHeight))
{
    setObjectName(QStringLiteral("dialogFileOpt"));
    heading_->setObjectName(QStringLiteral("title"));
    note_->setObjectName(QStringLiteral("cannotStop"));
    NasTextStyles::style(NasPalette::current().danger, 12).applyTo(note_);
    count_->setObjectName(QStringLiteral("count"));
    rate_->setObjectName(QStringLiteral("rate"));
    NasTextStyles::style(NasPalette::current().mutedText, 13).applyTo(count_);
    NasTextStyles::style(NasPalette::current().mutedText, 13).applyTo(rate_);
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(barStyle());
    cancel_->setObjectName(QStringLiteral("cancel"));
    background_->setObjectName(QStringLiteral("background"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 18, 16, 16);
    column->setSpacing(8);
    column->addWidget(heading_);
    column->addWidget(note_);
    auto* figuresRow = new QHBoxLayout();
    figuresRow->addWidget(count_, 1);
    figuresRow->addWidget(rate_, 1);
    column->addLayout(figuresRow);
    column->addWidget(bar_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(background_, 1);
    column->addLayout(buttons);

    // The rate of a delete means nothing: hidden for as long as the card shows.
    rate_->setVisible(figures_ == nullptr || figures_->operationType != FileOptType::deleted);
    // Any of the three changes redraws all the figures. The card is the receiver, so Qt drops
    // these connections when it is deleted, even if the shared figures live on in the background.
    if (figures_ != nullptr) {
        connect(&figures_->progress, &Observable::changed, this, &DialogFileOptWidget::showFigures);
        connect(&figures_->rate, &Observable::changed, this, &DialogFileOptWidget::showFigures);
        connect(&figures_->remainingFiles, &Observable::changed, this, &DialogFileOptWidget::showFigures);
    }
    // Comes last because it needs every widget, and because it shows the first figures: the
    // connections above only report later changes.
    retranslate();
}

void DialogFileOptWidget::retranslate()
{
    const auto& texts = appTexts(this);
    // The card keeps the key and not the text, so the title can be looked up again in another
    // language. A key without a text gives an empty title.
    heading_->setText(texts[titleKey_].text().value_or(QString()));
    note_->setText(texts.task().cannotStopTask());
    cancel_->setLabel(texts.common().cancel());
    background_->setLabel(texts.mine().backgroundExecution());
    showFigures();
}

void DialogFileOptWidget::showFigures()
{
    const auto& texts = appTexts(this);
    const int files = figures_ != nullptr ? figures_->remainingFiles.value() : 0;
    const double rate = figures_ != nullptr ? figures_->rate.value() : 0.0;
    const bool moving = figures_ != nullptr && figures_->operationType == FileOptType::moving;
    // The same counter fills both texts; only the sentence around it depends on whether the
    // operation is a move.
    count_->setText(moving ? texts.mine().completeFiles({.num = QString::number(files)})
                           : texts.mine().remainingFiles({.num = QString::number(files)}));
    // For a move the rate goes to formatBytes as it is. Otherwise it is divided by 1024 and shown
    // with two decimals, so 1536 reads "1.50 MB/s".
    rate_->setText(moving ? TaskFileOptSdk::formatBytes(rate) : QString::number(rate / 1024.0, 'f', 2) + QStringLiteral(" MB/s"));
    // QProgressBar ignores a value outside its range and would keep the old one; clamped, 130
    // fills the bar and -5 empties it.
    bar_->setValue(figures_ != nullptr ? std::clamp(figures_->progress.value(), 0, 100) : 0);
}

void DialogFileOptWidget::cancelPressed()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so the button handler
    // returns without waiting.
    auto asking = askCancel(PageGuard {this}, actions_.cancel);
    Q_UNUSED(asking)
}

void DialogFileOptWidget::backgroundPressed()
{
    // Both copies must be taken before the call: closing destroys the members, including the
    // std::function that is being run. Nothing below may touch a member again.
    const std::shared_ptr<TaskFileOptSdk> figures = figures_;
    const std::function<void()> close = close_;
    if (close) {
        close(); // deletes this card
    }
    if (figures != nullptr) {
        figures->stopWatching = true;
    }
    // Fired last, after the card is closed and stopWatching is set, and also when there are no
    // figures or no close callback.
    NasEventBus::fire(FileOperationEvent());
}

void DialogFileOptWidget::changeEvent(QEvent* event)
{
    // The texts are set by hand, so a language change has to write them again; the base class
    // still gets the event afterwards.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}
