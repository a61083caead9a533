#pragma once

#include "nas_core/widgets/my_button.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

// The card that a dialog's content sits on: the palette's surface colour, rounded corners, a
// fixed width and, when given, a fixed height.
class DialogCard : public QFrame {
    Q_OBJECT

public:
    DialogCard(int width, std::optional<int> height = std::nullopt, int radius = 8, QWidget* parent = nullptr);
};

// The pieces the kit's dialogs are made of.
namespace dialog_parts {

QLabel* title(const QString& text, QWidget* parent, int size = 16);
QLabel* body(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);
// Filled primary blue, white label. `isDefault` makes Enter press it.
MyButton* filledButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth = 80,
    int minHeight = 48, bool isDefault = true);
// White, outlined and labelled in the primary blue.
MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int minWidth = 80,
    int minHeight = 48);
// Transparent, a thin grey outline, the body text colour.
MyButton* greyOutlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent);
// An icon-only button with an accessible name.
MyButton* iconButton(const QString& asset, int size, const QString& accessibleName, std::function<void()> onPressed,
    QWidget* parent);

} // namespace dialog_parts
