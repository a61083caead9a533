/*
 * Shows the stages of an installation as a card whose changing parts are worked out in one place.
 * The constructor builds the widgets and binds three observed values to redraw(), which reads them
 * all afresh, so it does not matter which one changed or in what order. show() puts the card on
 * the overlay, and its button takes it off without touching the progress object.
 */
#include "nas_core/dialog/dialog_download_app_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/office_app_progress.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/circular_spinner.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

DialogDownloadAppWidget::DialogDownloadAppWidget(OfficeAppProgress* progress, QWidget* parent)
    : DialogCard(450, std::nullopt, 8, parent)
    , progress_(progress)
    , title_(dialog_parts::title(QString(), this))
    , appName_(new QLabel(this))
    , spinner_(new CircularSpinner(CircularSpinner::Options {24, 3, {}, {}}, this))
    , bar_(new QProgressBar(this))
    , percent_(new QLabel(this))
    , background_(dialog_parts::filledButton(QString(), [] {
        if (DialogHost* host = DialogHost::instance()) {
            host->close(tag);
        }
    }, this, 80, 45))
{
    setObjectName(QStringLiteral("dialogDownloadApp"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    appName_->setObjectName(QStringLiteral("appName"));
    NasTextStyles::style(NasPalette::current().text, 14, 700).applyTo(appName_);
    column->addWidget(appName_);
    spinner_->setObjectName(QStringLiteral("spinner"));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    bar_->setObjectName(QStringLiteral("bar"));
    // A thousand steps make one step a tenth of a percent, the precision of the text below the
    // bar.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    const NasPalette& palette = NasPalette::current();
    bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                            .arg(cssColor(palette.divider), cssColor(palette.accent)));
    column->addWidget(bar_);
    percent_->setObjectName(QStringLiteral("percent"));
    percent_->setAlignment(Qt::AlignCenter);
    column->addWidget(percent_);
    background_->setObjectName(QStringLiteral("background"));
    column->addWidget(background_);

    if (progress_ != nullptr) {
        progress_->state.bind(this, [this] { redraw(); });
        progress_->progress.bind(this, [this] { redraw(); });
        progress_->ready.bind(this, [this] { redraw(); });
    }
    // Title, app name, percentage and button label are still empty here; this call fills them,
    // also when there is no progress object.
    redraw();
}

void DialogDownloadAppWidget::show(OfficeAppProgress* progress)
{
    DialogHost* host = DialogHost::instance();
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    // With both turned off, a click beside the card or the back action leaves it open, and the
    // user dismisses it by its button.
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    host->show(tag, [progress] { return new DialogDownloadAppWidget(progress); }, std::move(options));
}

void DialogDownloadAppWidget::redraw()
{
    const auto& t = nas_core::t();
    // progress_ is a QPointer and can turn null while the card is open; a redraw then falls back
    // to the download title and 0.0%.
    const QString state = progress_ != nullptr ? progress_->state.value() : QString();
    const bool ready = progress_ != nullptr && progress_->ready.value();
    const double percent = progress_ != nullptr ? progress_->progress.value() : 0.0;
    // The spinner shows only while a running app is not yet ready; otherwise the bar and the
    // percentage take its place.
    const bool starting = state == QLatin1String("running") && !ready;

    QString title = t.mine().underDownload();
    QColor colour = NasPalette::current().text;
    if (state == QLatin1String("installing")) {
        title = t.main().installing();
    } else if (state == QLatin1String("installed")) {
        title = t.main().installCompleted();
    } else if (state == QLatin1String("failed")) {
        title = t.common().failed();
        colour = NasPalette::current().danger;
    } else if (starting) {
        title = t.main().appIsStarting();
    }
    title_->setText(title);
    NasTextStyles::style(colour, 16, 500).applyTo(title_);
    appName_->setText(t.main().appName() + QStringLiteral("Office"));
    spinner_->setVisible(starting);
    bar_->setVisible(!starting);
    percent_->setVisible(!starting);
    // The value is clamped before scaling, as QProgressBar ignores values outside its range. 37.46
    // becomes step 374, the fraction being cut, while the text rounds to 37.5%.
    bar_->setValue(static_cast<int>(qBound(0.0, percent, 100.0) * 10));
    percent_->setText(QString::number(percent, 'f', 1) + QStringLiteral("%"));
    background_->setLabel(t.file().backgroundRunning());
}

void DialogDownloadAppWidget::changeEvent(QEvent* event)
{
    // The card's texts are all set in redraw(), so calling it again is enough to translate the
    // open card.
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    }
    DialogCard::changeEvent(event);
}
