/*
 * Draws a ring gauge and guards the value it shows. A percentage passes through percentError both
 * on creation and on each later change, so the painting code only meets values from 0 to 1. The
 * indicator keeps the value and the inner ring widget reads it through a reference, which makes a
 * repaint of the ring the last step of a change. The optional centre control is laid out inside
 * the ring and the footer under it.
 */
#include "nas_core/widgets/circular_percent_indicator.h"

#include "nas_sdk/util/result.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The percentage as the error text writes it: shortest form, with ".0" for a whole number.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 2 is written "2" and becomes "2.0"; 1.5 and 1e+30 stay as they are, and infinity or NaN must
    // not gain a decimal part.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// The square the ring is drawn in, with the centre control in its middle.
class Ring : public QWidget {
public:
    Ring(const QColor& background, const double& shown, QWidget* parent)
        : QWidget(parent)
        , background_(background)
        , shown_(shown)
    {
        setFixedSize(CircularPercentIndicator::side, CircularPercentIndicator::side);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = CircularPercentIndicator::lineWidth / 2;
        // A pen is centred on its path, so the circle is inset by half the line width: 3 on each
        // side leaves 74 x 74, and the stroke just reaches the widget's edge.
        const QRectF circle(half, half, CircularPercentIndicator::side - 2 * half, CircularPercentIndicator::side - 2 * half);
        QPen pen(background_, CircularPercentIndicator::lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        if (shown_ <= 0) {
            return;
        }
        pen.setColor(NasPalette::current().accent);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // A full turn is drawn as a closed circle. Below that the span is negative to run
        // clockwise: 0.25 gives -1440 sixteenths, a quarter turn from the top.
        if (shown_ >= 1) {
            painter.drawEllipse(circle);
            return;
        }
        // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(shown_ * 360 * 16)));
    }

private:
    QColor background_;
    // Refers to the indicator's own member, so a new value needs no copying here, but nothing
    // repaints until update() is called.
    const double& shown_;
};
} // namespace

std::optional<QString> CircularPercentIndicator::percentError(double percent)
{
    // NaN fails both comparisons and is therefore refused like any value out of range.
    if (percent >= 0 && percent <= 1) {
        return std::nullopt;
    }
    return QStringLiteral("Percent value must be a double between 0.0 and 1.0, but it's ") + numberText(percent);
}

Result<std::unique_ptr<CircularPercentIndicator>, QString> CircularPercentIndicator::create(Options options)
{
    if (auto error = percentError(options.percent)) {
        return *error;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CircularPercentIndicator>(new CircularPercentIndicator(std::move(options)));
}

CircularPercentIndicator::CircularPercentIndicator(Options options)
    : QWidget(nullptr)
    , options_(std::move(options))
    , ring_(new Ring(options_.backgroundColor, shown_, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    if (options_.center != nullptr) {
        // This layout belongs to the ring, not the column, so the control lies over the painted
        // circle.
        auto* middle = new QVBoxLayout(ring_);
        middle->setContentsMargins(0, 0, 0, 0);
        middle->addWidget(options_.center, 0, Qt::AlignCenter);
    }
    if (options_.footer != nullptr) {
        column->addWidget(options_.footer, 0, Qt::AlignHCenter);
    }
    // The move from 0 lasts no time: the first frame already shows the value.
    shown_ = options_.percent;
}

Result<void, QString> CircularPercentIndicator::setPercent(double percent)
{
    if (auto error = percentError(percent)) {
        return *error;
    }
    // Reached only after the check, so a refused value leaves both the stored and the drawn
    // percentage as they were.
    options_.percent = percent;
    shown_ = percent;
    ring_->update();
    return {};
}
