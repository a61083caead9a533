/*
 * Builds the small widgets that the player's panels share, styled when they are created. Text,
 * borders and untinted icons take the palette's onPlayer colour, read at that moment, so a widget
 * already built keeps its colour. iconButton hands the picture to setIcon, which can be called
 * again later to swap the icon in place.
 */
#include "app/pages/video_player/widget/player_ui.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace PlayerUi {

QLabel* text(QWidget* parent, int size, int weight)
{
    auto* label = new QLabel(parent);
    label->setFont(NasTextStyles::font(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(NasPalette::current().onPlayer)));
    return label;
}

void setIcon(QToolButton* button, const QString& asset, int size, std::optional<QColor> tint)
{
    const qreal ratio = button->devicePixelRatioF();
    // The pixmap is asked for at the button's present pixel ratio, so a button moved to a screen
    // of another ratio needs a new call.
    button->setIcon(QIcon(AssetLoader::pixmap(asset, QSize(size, size), ratio, tint.value_or(NasPalette::current().onPlayer))));
    button->setIconSize(QSize(size, size));
    button->setProperty("asset", asset);
}

QToolButton* iconButton(const QString& asset, int size, QWidget* parent, int hitArea, std::optional<QColor> tint)
{
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    // The button is not smaller than its icon: size 22 with a hit area of 42 gives a 42 square,
    // size 60 with 48 gives 60.
    const int side = std::max(size, hitArea);
    button->setFixedSize(side, side);
    setIcon(button, asset, size, tint);
    return button;
}

QPushButton* boxButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(NasTextStyles::font(16));
    const QString white = cssColor(NasPalette::current().onPlayer);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1.6px solid %1;"
                                         " border-radius: 4px; padding: 5px 10px; }")
                              .arg(white));
    return button;
}

} // namespace PlayerUi
