#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;
class TextController;

// The e-mail input of the sign-in, reset and account screens, bound to a text its parent owns:
// a mail icon, the hint, and a clear button exactly while there is text.
class EmailFieldWidget : public QWidget {
    Q_OBJECT

public:
    explicit EmailFieldWidget(TextController* controller, QWidget* parent = nullptr);

    // The form rule: a present value that is no e-mail address gives the text to show.
    static std::optional<QString> validate(const QString& value);

    // The light rounded outline of the sign-in forms around the whole field.
    void setFramed(bool framed);

    QLineEdit* input() const { return input_; }
    QToolButton* clearButton() const { return clear_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showClearButton(const QString& text);

    QPointer<TextController> controller_;
    QLineEdit* input_;
    QToolButton* clear_;
};
