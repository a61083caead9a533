/*
 * Makes the buttons and labels that the file dialogs share, so that their colours and object names
 * are set in one place. Each function reads the current palette when called, fills in the options
 * and returns a widget owned by the given parent. The caller supplies text, sizes and the function
 * to run on a press.
 */
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"

#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QCoreApplication>
#include <QLabel>

#include <utility>

namespace file_dialog_parts {

MyButton* accentButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.text = text;
    o.textColor = palette.onAccent;
    // The text keeps its colour when the button is disabled; only the fill changes.
    o.disabledTextColor = palette.onAccent;
    o.backgroundColor = palette.accent;
    o.disabledBackgroundColor = palette.accentDisabled;
    o.onPressed = std::move(onPressed);
    o.minWidth = minWidth;
    o.minHeight = minHeight;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("confirm"));
    // Only this button is marked as the default one, so a dialog should hold at most one of its
    // kind.
    button->setProperty("nasDefault", true);
    return button;
}

MyButton* greyButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.text = text;
    o.textColor = palette.text;
    o.backgroundColor = palette.track;
    o.onPressed = std::move(onPressed);
    o.minWidth = minWidth;
    o.minHeight = minHeight;
    auto* button = new MyButton(std::move(o), parent);
    // outlinedButton() uses the same object name, so a search for "cancel" finds whichever of the
    // two a dialog holds.
    button->setObjectName(QStringLiteral("cancel"));
    return button;
}

MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options o;
    o.text = text;
    o.textColor = palette.accent;
    o.backgroundColor = palette.surface;
    // The outline is what sets this button off, because its fill is the surface colour.
    o.side = ButtonSide {palette.accent, 1};
    o.onPressed = std::move(onPressed);
    o.minWidth = minWidth;
    o.minHeight = minHeight;
    auto* button = new MyButton(std::move(o), parent);
    button->setObjectName(QStringLiteral("cancel"));
    return button;
}

MyButton* closeIcon(int size, std::function<void()> onPressed, QWidget* parent)
{
    auto* button = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), size,
        QCoreApplication::translate("QPlatformTheme", "Close"), std::move(onPressed), parent);
    button->setObjectName(QStringLiteral("close"));
    return button;
}

QLabel* label(const QString& text, QWidget* parent, int size, int weight, bool wrap)
{
    auto* shown = new QLabel(text, parent);
    // The style sets colour, size and weight together. A caller that wants another colour applies
    // a second style afterwards, as FileDetailItem does.
    NasTextStyles::style(NasPalette::current().text, size, weight).applyTo(shown);
    shown->setWordWrap(wrap);
    return shown;
}

} // namespace file_dialog_parts
