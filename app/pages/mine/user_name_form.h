#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class UserAccountController;

// The user-name rows of the user-name tabs: the bordered input with the person icon (at most 20
// characters, in the clear) and under it the name's error in red, which follows the typing.
class UserNameForm : public QObject {
    Q_OBJECT

public:
    static constexpr int fieldHeight = 45;

    UserNameForm(QVBoxLayout* column, QWidget* parent);

    QString userName() const;
    QLineEdit* input() const { return input_; }
    QLabel* errorLabel() const { return error_; }
    UserAccountController& rules() const { return *rules_; }
    void setHint(const QString& hint);

Q_SIGNALS:
    void submitted();

private:
    UserAccountController* rules_;
    QLineEdit* input_;
    QLabel* error_;
};
