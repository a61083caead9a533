#include "app/pages/poster/widget/background_view.h"

#include "app/pages/poster/widget/library_background.h"

#include <QEvent>
#include <QPainter>

BackgroundView::BackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent != nullptr) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        lower();
    }
}

bool BackgroundView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void BackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    const QImage picture = LibraryBackground::at((QSizeF(size()) * dpr).toSize());
    painter.drawImage(QRectF(rect()), picture);
}
