/*
 * Builds the styled pieces that dialogs are put together from: the card, its labels and its
 * buttons. Colours are read from the current palette while a piece is being built, so a later
 * palette change is not picked up here. The button functions share one path: they fill a
 * MyButton::Options, move it into a new button under the given parent and pass the press callback
 * along untouched, leaving the closing of the dialog to that callback.
 */
#include "nas_core/dialog/dialog_parts.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QLabel>

#include <utility>

// Without a height only the width is fixed, and the card's layout decides how tall it gets.
DialogCard::DialogCard(int width, std::optional<int> height, int radius, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dialogCard"));
    const NasPalette& palette = NasPalette::current();
    // By type, so that a card given a name of its own keeps its background.
    setStyleSheet(QStringLiteral("DialogCard { background: %1; border-radius: %2px; }")
                      .arg(cssColor(palette.surface))
                      .arg(radius));
    // The width stays fixed whatever the content, so long titles and bodies have to wrap; both
    // label functions below turn wrapping on for that.
    setFixedWidth(width);
    if (height) {
        setFixedHeight(*height);
    }
}

namespace dialog_parts {

QLabel* title(const QString& text, QWidget* parent, int size)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("title"));
    NasTextStyles::style(NasPalette::current().text, size, 500).applyTo(label);
    label->setWordWrap(true);
    return label;
}

QLabel* body(const QString& text, QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("content"));
    NasTextStyles::style(NasPalette::current().text, 14).applyTo(label);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    // Lets the user select and copy the message, for example an account name in it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

MyButton* filledButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth,
    int minHeight, bool isDefault)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.text = text;
    o.textColor = palette.onAccent;
    // The label keeps its colour when the button is disabled; the paler background alone shows the
    // state.
    o.disabledTextColor = palette.onAccent;
    o.backgroundColor = palette.accent;
    o.disabledBackgroundColor = palette.accentDisabled;
    o.onPressed = std::move(onPressed);
    o.minWidth = minWidth;
    o.minHeight = minHeight;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("confirm"));
    // Only a mark on the button: nothing here handles Enter. The outlined buttons never get it, so
    // a cancel button is not marked as the default.
    button->setProperty("nasDefault", isDefault);
    return button;
}

MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth,
    int minHeight)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.text = text;
    o.textColor = palette.accent;
    o.backgroundColor = palette.surface;
    o.side = ButtonSide {palette.accent, 1};
    o.onPressed = std::move(onPressed);
    o.minWidth = minWidth;
    o.minHeight = minHeight;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("cancel"));
    return button;
}

// Sets no minimum size, so the defaults of MyButton::Options apply, unlike the other buttons here.
MyButton* greyOutlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    MyButton::Options o;
    o.text = text;
    o.textColor = NasPalette::current().text;
    o.backgroundColor = Qt::transparent;
    o.side = ButtonSide {NasPalette::current().border, 1};
    o.onPressed = std::move(onPressed);
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("cancel"));
    return button;
}

MyButton* iconButton(const QString& asset, int size, const QString& accessibleName, std::function<void()> onPressed,
    QWidget* parent)
{
    MyButton::Options o;
    o.child = new LoadAssetImage(asset, size, size);
    o.onPressed = std::move(onPressed);
    o.minWidth = size;
    o.minHeight = size;
    // Without padding the image, which is as large as the button, fills it exactly: a size of 24
    // gives a 24 by 24 image in a 24 by 24 button.
    o.padding = QMargins();
    auto* button = new MyButton(std::move(o), parent);
    // There is no visible text, so this name is what a screen reader gets, and the tooltip shows
    // the same words.
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setFixedSize(size, size);
    return button;
}

} // namespace dialog_parts
