/*
 * Turns one tag entry into a focusable button that reports itself by the index given at
 * construction. Pointer and keyboard focus feed one highlight flag, and setHighlighted() rebuilds
 * the stylesheet from the current palette whenever one of them changes. A mouse click and the
 * button's own key handling reach picked() through clicked; Return and Enter emit it directly.
 */
#include "app/pages/poster/dialog/tag_item_widget.h"

#include "nas_core/style/nas_palette.h"

#include <QKeyEvent>

TagItemWidget::TagItemWidget(int index, const QString& label, QWidget* parent)
    : QPushButton(parent)
    , index_(index)
{
    setObjectName(QStringLiteral("tagItem"));
    setMinimumSize(90, 55);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Long or hostile names stay in their box.
    QString shown = fontMetrics().elidedText(label.left(200), Qt::ElideRight, 180);
    // A name's "&" is text, not a shortcut mark.
    setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The tooltip keeps up to 200 characters, as the button's text is cut to 180 pixels.
    setToolTip(label.left(200));
    setHighlighted(false);
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT picked(index_); });
}

void TagItemWidget::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 18px; border-radius: 5px; border: 2px solid %2; "
                                 "background: %3; }")
                      .arg(cssColor(palette.onPlayer), highlighted ? cssColor(palette.posterTagHover) : QStringLiteral("transparent"),
                          highlighted ? cssColor(palette.playerScrim) : QStringLiteral("transparent")));
}

void TagItemWidget::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    Q_EMIT hovered(index_);
    QPushButton::enterEvent(event);
}

void TagItemWidget::leaveEvent(QEvent* event)
{
    // A focused entry stays highlighted when the pointer leaves; focusOutEvent() does the same for
    // a hovered one.
    setHighlighted(hasFocus());
    QPushButton::leaveEvent(event);
}

void TagItemWidget::focusInEvent(QFocusEvent* event)
{
    setHighlighted(true);
    QPushButton::focusInEvent(event);
}

void TagItemWidget::focusOutEvent(QFocusEvent* event)
{
    setHighlighted(underMouse());
    QPushButton::focusOutEvent(event);
}

void TagItemWidget::keyPressEvent(QKeyEvent* event)
{
    // Handled here without the base class, so one press gives one picked().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT picked(index_);
        return;
    }
    QPushButton::keyPressEvent(event);
}
