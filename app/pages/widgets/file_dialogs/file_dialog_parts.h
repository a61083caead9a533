#pragma once

#include "nas_core/widgets/my_button.h"

#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The pieces of the file dialogs, coloured from the palette.
namespace file_dialog_parts {

// Filled with the accent, the label on it; Enter presses it.
MyButton* accentButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight);
// The quiet fill, body text.
MyButton* greyButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight);
// The surface, outlined and labelled in the accent.
MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth, int minHeight);
// The close icon of a dialog header.
MyButton* closeIcon(int size, std::function<void()> onPressed, QWidget* parent);
// A label in a text style of the palette.
QLabel* label(const QString& text, QWidget* parent, int size = 14, int weight = 400, bool wrap = true);

} // namespace file_dialog_parts
