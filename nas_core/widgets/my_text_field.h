#pragma once

#include "nas_core/widgets/input_filter.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClockTimer;
class MyButton;
class QLineEdit;
class QToolButton;
class TextController;

// What the get-code button tells its owner: a code was sent, or the countdown ran out.
enum class VCodeStatus { fetch, end };

// The kit's single-line input box with its optional trailing controls: a clear icon while there
// is text, the eye of a password box, and a get-code button with a 30-second countdown.
class MyTextField : public QWidget {
    Q_OBJECT

public:
    static constexpr int countdownSeconds = 30;

    struct Options {
        // The text being edited; not owned, and may be gone before the field.
        QPointer<TextController> controller;
        std::optional<int> maxLength;  // values below 1 count as 1
        KeyboardType keyboardType = KeyboardType::text;
        QString hintText;
        qreal hintFontSize = 14;
        std::optional<QColor> hintColor;
        std::optional<QColor> textColor;
        bool isPassword = false;
        bool enabled = true;
        qreal height = 40;  // below 16 counts as 16
        std::optional<QMargins> contentPadding;
        std::optional<QColor> borderColor;
        std::optional<std::vector<InputFilter>> inputFormatters;
        // Sends a code; true when it was sent. Its presence shows the get-code button.
        std::function<QCoro::Task<bool>()> getVCode;
        std::function<void(VCodeStatus)> onVCodeStatus;
        QString keyName;
    };

    explicit MyTextField(Options options, QWidget* parent = nullptr);
    ~MyTextField() override;

    // True while a countdown runs with at least one second left.
    bool counting() const { return !codeFinished_ && currentSecond_.value_or(0) >= 1; }
    bool showPassword() const { return showPassword_; }
    bool hasText() const { return hasText_; }
    bool codeFinished() const { return codeFinished_; }
    std::optional<int> currentSecond() const { return currentSecond_; }
    // The filters in force.
    const std::vector<InputFilter>& inputFormatters() const { return filters_; }
    QLineEdit* input() const { return input_; }
    MyButton* codeButton() const { return codeButton_; }

Q_SIGNALS:
    // Enter was pressed in the box.
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(const QString& text);
    void isEmpty();
    void updateControls();
    void updateCodeLabel();
    QCoro::Task<> getVCodeFlow();
    void stopTimer();
    void tick();

    Options options_;
    int height_;
    int gap_;
    std::vector<InputFilter> filters_;
    QLineEdit* input_;
    QToolButton* clearButton_ = nullptr;
    QToolButton* eyeButton_ = nullptr;
    MyButton* codeButton_ = nullptr;
    bool showPassword_ = false;
    bool hasText_ = false;
    bool codeFinished_ = true;
    std::optional<int> currentSecond_;
    std::unique_ptr<ClockTimer> timer_;
};
