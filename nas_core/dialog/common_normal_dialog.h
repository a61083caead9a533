#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <functional>

// The confirmation card: a header with the title and a close icon, the tip icon with the text,
// and the cancel and confirm buttons at the right. `close` is called with the answer: true
// (confirm), false (cancel) or no answer (close icon).
class CommonNormalDialog : public DialogCard {
    Q_OBJECT

public:
    CommonNormalDialog(const QString& title, const QString& content, const QString& cancelLabel,
        const QString& commitLabel, std::function<void(std::optional<bool>)> close, QWidget* parent = nullptr);
};

// The older confirmation box: title, text, and two equal buttons at the ends of a row.
class CommonDialogBox : public DialogCard {
    Q_OBJECT

public:
    CommonDialogBox(const QString& title, const QString& content, const QString& cancelLabel, const QString& okLabel,
        std::function<void(bool ok)> close, QWidget* parent = nullptr, int width = 388, int height = 214,
        int buttonWidth = 118, int buttonHeight = 48);
};

// The loading box: a black box 200 by 130 with a circular spinner (40 by 40, on a white track)
// above the message in white.
class CustomLoadingBox : public QFrame {
    Q_OBJECT

public:
    explicit CustomLoadingBox(const QString& message, QWidget* parent = nullptr);
};
