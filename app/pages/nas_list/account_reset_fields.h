#pragma once

#include <QString>

#include <chrono>
#include <functional>

class MyButton;
class MyTextField;
class QVBoxLayout;
class QWidget;
class TextController;
class UserAccountController;
template <class T>
class ObservableValue;

// The pieces of the user-name reset dialog.
namespace AccountResetFields {

using Toast = std::function<void(const QString& text)>;
// The program-wide queued toast.
Toast defaultToast();

// A label with an optional note at its right.
void addLabelRow(QVBoxLayout* column, const QString& label, const QString& note, QWidget* parent);
// A 45-high input with its icon at the left; its error line below shows `error` while not empty.
MyTextField* addField(QVBoxLayout* column, TextController* text, const QString& icon, const QString& hint,
    int maxLength, bool password, const ObservableValue<QString>& error, QWidget* parent);
// The new password and its confirmation, with their labels and errors; `confirmNote` sits at the
// right of the confirmation's label.
void addPasswordRows(QVBoxLayout* column, UserAccountController& controller, const QString& confirmNote, QWidget* parent);

// The dialog's column: margins, the header with its title and a close button that calls
// `onClose`.
QVBoxLayout* addColumnWithHeader(QWidget* dialog, const QString& title, std::function<void()> onClose);
// The blue full-width button at the foot of the dialog.
MyButton* addResetButton(QVBoxLayout* column, const QString& text, std::function<void()> onPressed, QWidget* parent);

} // namespace AccountResetFields
