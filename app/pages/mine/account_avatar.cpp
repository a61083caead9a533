/*
 * Shows the picture through an AvatarImage child and lays a translucent label over it, whose
 * visibility follows the enter and leave events. A left-button release inside the hovered widget
 * only emits changeRequested(); picking and uploading a picture is left to whoever listens. Once
 * showUploaded() has run, addresses given to setAddress() are ignored.
 */
#include "app/pages/mine/account_avatar.h"

#include "app/pages/home/avatar_image.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

AccountAvatar::AccountAvatar(QWidget* parent)
    : QWidget(parent)
    , image_(new AvatarImage(this, diameter))
    , layer_(new QLabel(this))
{
    setObjectName(QStringLiteral("accountAvatar"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_Hover);
    const NasPalette& palette = NasPalette::current();
    QColor pale = palette.surface;
    pale.setAlphaF(0.7);
    layer_->setObjectName(QStringLiteral("avatarChangeLayer"));
    layer_->setGeometry(rect());
    layer_->setAlignment(Qt::AlignCenter);
    layer_->setWordWrap(true);
    layer_->setCursor(Qt::PointingHandCursor);
    // Half the diameter as the radius, 52 / 2 = 26, turns the square layer into a circle.
    layer_->setStyleSheet(QStringLiteral("#avatarChangeLayer { background: %1; border-radius: %2px; color: %3; font-size: 12px; }")
            .arg(cssColor(pale))
            .arg(diameter / 2)
            .arg(cssColor(palette.heading)));
    // Pointer events pass through the layer, so the click is decided in this widget's
    // mouseReleaseEvent().
    layer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer_->hide();
    retranslate();
}

void AccountAvatar::setAddress(const QString& address)
{
    // uploaded_ is never reset, so an address that arrives late can't replace the new picture.
    if (!uploaded_) {
        image_->setAddress(address);
    }
}

void AccountAvatar::showUploaded(const QImage& image)
{
    uploaded_ = true;
    image_->showImage(image);
}

void AccountAvatar::retranslate()
{
    layer_->setText(appTexts(this).mine().modifyProfilePicture());
}

void AccountAvatar::setHovered(bool hovered)
{
    hovered_ = hovered;
    layer_->setVisible(hovered);
}

void AccountAvatar::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void AccountAvatar::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void AccountAvatar::mouseReleaseEvent(QMouseEvent* event)
{
    // The rect check drops a press that is dragged off the avatar and let go outside it.
    if (hovered_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT changeRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AccountAvatar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
