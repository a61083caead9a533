/*
 * Shows that an extraction is busy, without following it: the card holds no progress and gets no
 * signal when the work ends. Its two ways out, the close icon and the link, use separate close
 * callbacks but the same toast text. Each handler first copies the actions, because closing
 * deletes the card that holds them.
 */
#include "app/pages/widgets/file_dialogs/dialog_unzip_widget.h"

#include "app/pages/home/busy_spinner.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 440;
constexpr int kHeight = 210;
} // namespace

DialogUnZipWidget::DialogUnZipWidget(Actions actions, QWidget* parent)
    : DialogCard(kWidth, kHeight, 8, parent)
    , actions_(std::move(actions))
    , heading_(file_dialog_parts::label({}, this, 16, 500))
    , waiting_(file_dialog_parts::label({}, this, 14))
    , background_(new QPushButton(this))
{
    setObjectName(QStringLiteral("dialogUnzip"));
    heading_->setObjectName(QStringLiteral("title"));
    waiting_->setObjectName(QStringLiteral("waiting"));
    background_->setObjectName(QStringLiteral("background"));
    background_->setFlat(true);
    background_->setCursor(Qt::PointingHandCursor);
    background_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                              " text-decoration: underline; font-size: 14px; }")
                                   .arg(cssColor(NasPalette::current().accent)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 16, 16);
    auto* header = new QHBoxLayout();
    header->addWidget(heading_, 1);
    header->addWidget(file_dialog_parts::closeIcon(26, [this] {
        // The copy and the text are both taken while the card still exists: appTexts needs the
        // card, and the toast is only called after the close. Each callback may be left empty and
        // is then skipped.
        const Actions chosen = actions_;
        const QString said = appTexts(this).file().extractingInTheBackground();
        if (chosen.closeTop) {
            chosen.closeTop(); // deletes this card
        }
        if (chosen.toast) {
            chosen.toast(said);
        }
    }, this), 0, Qt::AlignTop);
    column->addLayout(header);
    column->addStretch(1);
    auto* middle = new QHBoxLayout();
    // This stretch and the equal one at the end of the row keep the spinner and its text centred
    // together, whatever the length of the translation.
    middle->addStretch(1);
    middle->addWidget(new BusySpinner(20, this));
    middle->addSpacing(10);
    middle->addWidget(waiting_);
    middle->addStretch(1);
    column->addLayout(middle);
    column->addStretch(1);
    column->addWidget(background_, 0, Qt::AlignHCenter);
    // Here the toast comes before the close, so its text can still be looked up on the spot. The
    // copy is needed all the same, since closeSelf destroys actions_ while its function is
    // running.
    connect(background_, &QPushButton::clicked, this, [this] {
        const Actions chosen = actions_;
        if (chosen.toast) {
            chosen.toast(appTexts(this).file().extractingInTheBackground());
        }
        if (chosen.closeSelf) {
            chosen.closeSelf(); // deletes this card
        }
    });
    retranslate();
}

void DialogUnZipWidget::retranslate()
{
    const auto& texts = appTexts(this);
    heading_->setText(texts.mine().decompressionFile());
    waiting_->setText(texts.mine().Unzipping());
    // Keeps the text on one line beside the spinner.
    waiting_->setWordWrap(false);
    background_->setText(texts.file().backgroundRunning());
}

void DialogUnZipWidget::changeEvent(QEvent* event)
{
    // The constructor fills the texts once; this brings them up to date when the language changes
    // under an open card.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}
