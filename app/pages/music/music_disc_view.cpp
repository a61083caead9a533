/*
 * Draws a turning record and a fixed tone arm, with one looping animation whose 0 to 1 value
 * becomes the disc's angle. The wish to turn is kept in turning_, apart from the animation's own
 * state, and follow() brings the two together with the widget's visibility. setTurning() may
 * therefore be called while the view is hidden and takes effect once it is shown. The disc is
 * sized from the widget itself, but the arm from window_, so setWindowSize() has to be called when
 * the window changes.
 */
#include "app/pages/music/music_disc_view.h"

#include "nas_core/style/nas_palette.h"

#include <QList>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

MusicDiscView::MusicDiscView(QWidget* parent)
    : QWidget(parent)
    , repeatController_(new QVariantAnimation(this))
{
    repeatController_->setStartValue(0.0);
    repeatController_->setEndValue(1.0);
    repeatController_->setDuration(static_cast<int>(turn.count()));
    repeatController_->setLoopCount(-1);
    connect(repeatController_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

MusicDiscView::~MusicDiscView() = default;

int MusicDiscView::armRightMargin(int windowWidth)
{
    // A window 1280 wide gives 704 and so the margin of 70; one 1270 wide gives 698.5 and so 190.
    return windowWidth * 0.55 > 700 ? wideMargin : narrowMargin;
}

void MusicDiscView::setWindowSize(QSize size)
{
    window_ = size;
    // The lower limit of 1 keeps a usable height for an empty window size; a window 800 high gives
    // 440.
    setFixedHeight(std::max(1, static_cast<int>(size.height() * 0.55)));
    updateGeometry();
    update();
}

void MusicDiscView::setTurning(bool turning)
{
    turning_ = turning;
    follow();
}

bool MusicDiscView::isTurning() const
{
    return repeatController_->state() == QAbstractAnimation::Running;
}

qreal MusicDiscView::angle() const
{
    return repeatController_->currentValue().toReal() * 360.0;
}

QSize MusicDiscView::sizeHint() const
{
    return {900, static_cast<int>(window_.height() * 0.55)};
}

// Nothing here stops the animation, so Stopped is the state before the first run. After that it
// alternates between pause and resume, which keeps the disc's angle across breaks.
void MusicDiscView::follow()
{
    const bool run = turning_ && isVisible();
    if (run && repeatController_->state() == QAbstractAnimation::Paused) {
        repeatController_->resume();
    } else if (run && repeatController_->state() == QAbstractAnimation::Stopped) {
        repeatController_->start();
    } else if (!run && repeatController_->state() == QAbstractAnimation::Running) {
        repeatController_->pause();
    }
}

void MusicDiscView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void MusicDiscView::hideEvent(QHideEvent* event)
{
    // turning_ is left alone, so the next showEvent() resumes the disc if it is still meant to
    // turn.
    if (repeatController_->state() == QAbstractAnimation::Running) {
        repeatController_->pause();
    }
    QWidget::hideEvent(event);
}

void MusicDiscView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NasPalette& palette = NasPalette::current();
    const qreal diameter = std::min(width(), height()) * 0.78;
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.save();
    // Up to the restore() the origin is the disc's centre and the axes turn with it; the arm is
    // drawn after that, so it stands still.
    painter.translate(centre);
    painter.rotate(angle());
    // The record: dark grooves, a label and its hole.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.text);
    painter.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
    painter.setPen(QPen(palette.mutedText, 1));
    painter.setBrush(Qt::NoBrush);
    // Grooves are shares of the disc's radius. The label's 0.18 of the diameter is 0.36 of the
    // radius, so the innermost groove at 0.62 stays clear of it.
    for (qreal groove = 0.62; groove < 0.98; groove += 0.06) {
        painter.drawEllipse(QPointF(0, 0), diameter / 2 * groove, diameter / 2 * groove);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.success);
    painter.drawEllipse(QPointF(0, 0), diameter * 0.18, diameter * 0.18);
    // A mark on the label shows the turning.
    painter.setBrush(palette.surface);
    // The mark must sit off centre, as a centred circle looks the same at every angle. It reaches
    // from 0.085 to 0.135 of the diameter, between the hole (0.03) and the label's edge (0.18).
    painter.drawEllipse(QPointF(0, -diameter * 0.11), diameter * 0.025, diameter * 0.025);
    painter.drawEllipse(QPointF(0, 0), diameter * 0.03, diameter * 0.03);
    painter.restore();
    // The tone arm, standing at the top right: drawn, so that it stays sharp at every size (a
    // pivot with its counterweight, the arm, and the head resting on the record's edge).
    const int armHeight = std::max(1, static_cast<int>(window_.height() * 0.55) - armBottomMargin);
    // For a window of 1280 by 800 the arm is 440 - 70 = 370 high and 123 wide, and the pivot lies
    // 61.5 below the top. The lower limits keep both measures positive in a very low window.
    const int armWidth = std::max(1, armHeight / 3);
    const int right = width() - armRightMargin(window_.width());
    const QPointF pivot(right - armWidth / 2.0, armWidth / 2.0);
    const qreal base = armWidth * 0.26;
    // With an arm height of 370 the elbow is 74 to the left of the pivot and 288.6 below the top.
    const QPointF elbow(pivot.x() - armHeight * 0.2, armHeight * 0.78);
    const QPointF tip(elbow.x() - armWidth * 0.12, armHeight * 0.9);
    painter.setPen(QPen(palette.mutedText, std::max(3.0, armWidth * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QList<QPointF> {QPointF(pivot.x() + base * 0.3, pivot.y() - base * 1.2), pivot, elbow, tip});
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.mutedText);
    painter.drawRoundedRect(QRectF(pivot.x() - base * 0.05, pivot.y() - base * 1.85, base * 0.7, base * 0.8), base * 0.2, base * 0.2);
    painter.setBrush(palette.border);
    // The pivot's circles are painted after the arm's line and from large to small, so that they
    // cover its bend and each other in turn.
    painter.drawEllipse(pivot, base, base);
    painter.setBrush(palette.surface);
    painter.drawEllipse(pivot, base * 0.55, base * 0.55);
    painter.setBrush(palette.mutedText);
    painter.drawEllipse(pivot, base * 0.25, base * 0.25);
    painter.save();
    // Moving the origin to the tip makes the head tilt about the arm's end, 20 degrees clockwise.
    painter.translate(tip);
    painter.rotate(20);
    painter.setBrush(palette.heading);
    painter.drawRoundedRect(QRectF(-base * 0.45, -base * 0.2, base * 0.9, base * 1.3), base * 0.15, base * 0.15);
    painter.restore();
}
