/*
 * Wraps a circular percent indicator with a text in its centre and a caption below. The labels are
 * made first and handed to the indicator through its options, so later updates just set their
 * texts. Creation can fail, and the ring then works without an indicator: texts are still kept and
 * the fraction reads 0.
 */
#include "app/pages/setting/device/figure_ring.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/circular_percent_indicator.h"
#include "nas_sdk/util/result.h"

#include <QLabel>
#include <QVBoxLayout>

FigureRing::FigureRing(QColor track, QWidget* parent)
    : QWidget(parent)
    , centre_(new QLabel(this))
    , caption_(new QLabel(this))
{
    const NasPalette& palette = NasPalette::current();
    centre_->setObjectName(QStringLiteral("ringCentre"));
    centre_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: bold;").arg(cssColor(palette.accent)));
    caption_->setObjectName(QStringLiteral("ringCaption"));
    caption_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(palette.secondaryText)));
    CircularPercentIndicator::Options options;
    options.percent = 0;
    options.backgroundColor = track;
    options.center = centre_;
    options.footer = caption_;
    auto made = CircularPercentIndicator::create(std::move(options));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (made.ok()) {
        // Ownership passes from the smart pointer to Qt here: addWidget makes the indicator a
        // child of this widget, which deletes it.
        indicator_ = std::move(made).value().release();
        column->addWidget(indicator_);
    }
}

void FigureRing::show(const device_figures::Ring& ring)
{
    centre_->setText(ring.centre);
    if (indicator_ != nullptr) {
        // A Ring's fraction is within 0..1 already; a refusal would leave the last one.
        static_cast<void>(indicator_->setPercent(ring.fraction));
    }
}

void FigureRing::setCaption(const QString& caption)
{
    caption_->setText(caption);
    // An empty caption is hidden so that it takes up no space under the ring.
    caption_->setVisible(!caption.isEmpty());
}

QString FigureRing::centreText() const { return centre_->text(); }
QString FigureRing::captionText() const { return caption_->text(); }
double FigureRing::fraction() const { return indicator_ != nullptr ? indicator_->percent() : 0; }
