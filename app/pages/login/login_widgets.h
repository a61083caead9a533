#pragma once

#include <QString>

#include <functional>

class MyButton;
class QAbstractButton;
class QVBoxLayout;
class QWidget;

// Pieces the sign-in forms share. Their colours are the palette's brand roles.
namespace LoginWidgets {

// The full-width filled button, 50 high.
MyButton* primaryButton(const QString& text, std::function<void()> onPressed, QWidget* parent);
// An outlined button of the same size.
MyButton* outlinedButton(const QString& text, std::function<void()> onPressed, QWidget* parent);
// A plain text link.
MyButton* linkButton(const QString& text, std::function<void()> onPressed, QWidget* parent, int fontSize = 14);
// The phone and e-mail forms' foot: the "Next" button and, right-aligned below it, the
// forgotten-password link.
void addNextAndForgotPassword(QVBoxLayout* column, std::function<void()> onNext, std::function<void()> onForgot,
    QWidget* parent);
// A plain Qt button (a tab, an icon) that a key press of Enter or Return clicks while it has the
// focus, as Space does.
void clickOnEnter(QAbstractButton* button);
// The look of a sign-in tab: one size for all, the chosen one in the accent colour, semi-bold and
// underlined, and a tint behind the tab that has the focus; its cell keeps room for the chosen look.
void styleTab(QAbstractButton* tab, bool chosen);
// A cell of a tab strip holding `content` centred: its width comes from the strip alone, so a
// tab's text never moves its neighbours.
QWidget* tabCell(QWidget* content, QWidget* parent);

} // namespace LoginWidgets
