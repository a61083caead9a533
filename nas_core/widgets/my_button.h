#pragma once

#include "nas_core/style/nas_palette.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

// The outline of a MyButton.
struct ButtonSide {
    QColor color;
    qreal width = 1.0;
};

// The kit's text button: enabled exactly while it has an action, with its own label and fill
// colours for the enabled and the disabled state. Enter and Return press it as Space does, and a
// focus reached from the keyboard shows a ring in the accent colour.
class MyButton : public QPushButton {
    Q_OBJECT

public:
    struct Options {
        QString text;
        int fontSize = 14;
        QColor textColor = NasPalette::current().accent;
        QColor disabledTextColor = NasPalette::current().placeholder;
        QColor backgroundColor = Qt::transparent;
        QColor disabledBackgroundColor = Qt::transparent;
        // Shown instead of the label text when given (the button takes it as its child).
        QPointer<QWidget> child;
        std::function<void()> onPressed;
        int radius = 4;
        std::optional<ButtonSide> side;
        int minWidth = 80;
        int minHeight = 48;
        QMargins padding {8, 0, 8, 0};
    };

    explicit MyButton(Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    // A null action disables the button.
    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString& text);
    // New label, fill and outline colours (a hover look, for one).
    void setColors(QColor textColor, QColor backgroundColor, std::optional<ButtonSide> side);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // True while the focus ring shows (the button has a focus that did not come from the mouse).
    bool showsFocusRing() const { return hasFocus() && focusRing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle();

    Options options_;
    bool focusRing_ = false;
};
