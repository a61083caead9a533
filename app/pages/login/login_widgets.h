#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <functional>

class MyButton;
class QLabel;
class QVBoxLayout;
class QWidget;

// Pieces the sign-in forms share.
namespace LoginWidgets {

inline const QColor accent {0xFF6476EE};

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
// The arguments of the device list, every one a text.
QVariantMap deviceListArguments(const QString& phoneNo, const QString& email, const QString& language,
    const QString& captcha, const QString& from);

} // namespace LoginWidgets
