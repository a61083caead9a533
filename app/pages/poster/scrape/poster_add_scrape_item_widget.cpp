/*
 * Lays labels over a self-painted rounded panel and refreshes them from one source record. The
 * constructor, setSource and a language change all end in render(), which turns source_ into a Row
 * and writes just the parts that differ. The second line lives whole in its label's tooltip, and
 * elideSecondLine() cuts the visible text from it after a render or resize. Bar and hover state
 * are fields that paintEvent reads, so changing them calls update().
 */
#include "app/pages/poster/scrape/poster_add_scrape_item_widget.h"

#include "app/pages/poster/scrape/poster_source_rules.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PosterAddScrapeItemWidget::PosterAddScrapeItemWidget(SdkScrapeListData source, QWidget* parent)
    : QWidget(parent)
    , source_(std::move(source))
{
    setObjectName(QStringLiteral("sourceRow"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(72);
    const QString text = cssColor(NasPalette::current().onPlayer);
    const QString quiet = cssColor(NasPalette::current().mutedText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(6);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("sourceTitle"));
    // Keeps a name containing tags literal; the label's default format could take it for rich
    // text.
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(text));
    second_ = new QLabel(this);
    second_->setObjectName(QStringLiteral("sourceSecondLine"));
    second_->setTextFormat(Qt::PlainText);
    second_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(quiet));
    second_->setMinimumWidth(10);
    // Ignored takes the text's own width out of the layout, so a long line can't widen the row,
    // and replacing it with the cut text doesn't shift the other labels.
    second_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(title_);
    lines->addWidget(second_);
    row->addLayout(lines, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("sourceStatus"));
    status_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(text));
    row->addWidget(status_);
    more_ = new QLabel(this);
    more_->setPixmap(AssetLoader::pixmap(QStringLiteral("poster/icon_more_view"), QSize(20, 20), 2.0, NasPalette::current().onPlayer));
    row->addWidget(more_);
    render();
}

void PosterAddScrapeItemWidget::setSource(SdkScrapeListData source)
{
    source_ = std::move(source);
    render();
}

QString PosterAddScrapeItemWidget::shownTitle() const
{
    return title_->text();
}

QString PosterAddScrapeItemWidget::shownSecondLine() const
{
    return second_->toolTip();
}

QString PosterAddScrapeItemWidget::shownStatus() const
{
    return status_->text();
}

void PosterAddScrapeItemWidget::render()
{
    const PosterSourceRules::Row row = PosterSourceRules::rowOf(source_);
    const QString title = row.name + QStringLiteral(" ｜ ") + row.count;
    // Unchanged text is not set again, which spares a new layout pass when a refresh brings the
    // same state.
    if (title_->text() != title) {
        title_->setText(title);
    }
    if (second_->toolTip() != row.secondLine) {
        second_->setToolTip(row.secondLine);
    }
    elideSecondLine();
    if (status_->text() != row.statusText) {
        status_->setText(row.statusText);
    }
    if (showsBar_ != row.showsBar || progress_ != row.progress) {
        showsBar_ = row.showsBar;
        progress_ = row.progress;
        update();
    }
}

void PosterAddScrapeItemWidget::elideSecondLine()
{
    const QString whole = second_->toolTip();
    // The width is not final before the first layout, so the first cut is provisional and
    // resizeEvent repeats it. Under 60 px the text is still cut for 60 and the label clips the
    // rest.
    const QString elided = second_->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(60, second_->width()));
    if (second_->text() != elided) {
        second_->setText(elided);
    }
}

void PosterAddScrapeItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elideSecondLine();
}

void PosterAddScrapeItemWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        render();
    }
}

void PosterAddScrapeItemWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NasPalette::current().posterPanel);
    painter.drawRoundedRect(frame, 10, 10);
    if (showsBar_ && progress_ > 0) {
        QRectF bar = frame;
        // progress_ is a percentage: in a 600 px row the frame is 599 px wide, so 50 gives a bar
        // of 299.5 px. At 0 nothing is drawn, even while showsBar_ is true.
        bar.setWidth(frame.width() * progress_ / 100.0);
        painter.setBrush(NasPalette::current().accent);
        painter.setOpacity(0.45);
        painter.drawRoundedRect(bar, 10, 10);
        // Restored so the hover outline isn't drawn at 45 percent.
        painter.setOpacity(1.0);
    }
    if (hovered_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(NasPalette::current().posterHover, 1.5));
        painter.drawRoundedRect(frame, 10, 10);
    }
}

void PosterAddScrapeItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Moving off the row before letting go cancels the click. The signal passes source_ by
    // reference; the page's askRemoval takes it by value, since the row may change or go while its
    // dialog is open.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT removeRequested(source_);
    }
}

void PosterAddScrapeItemWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void PosterAddScrapeItemWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}
