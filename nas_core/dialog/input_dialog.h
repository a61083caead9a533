#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>

#include <functional>
#include <optional>

class MyTextField;
class TextController;

// A password box, with an optional confirmation box under it, and cancel and confirm buttons.
// The confirm action gets both texts as they stand.
class InputDialog : public DialogCard {
    Q_OBJECT

public:
    struct Params {
        QString title;
        QString message;
        QString hint;
        std::optional<QString> confirmText;  // null: the kit table's "complete"
        std::function<void(QWidget* context)> onCancel;
        std::function<void(QWidget* context, const QString& first, const QString& second)> onConfirm;
        std::optional<QString> confirmHint;
        bool doubleInput = false;
    };

    explicit InputDialog(Params params, QWidget* parent = nullptr);

    MyTextField* passwordField() const { return first_; }
    MyTextField* confirmField() const { return second_; }

private:
    Params params_;
    TextController* firstText_;
    TextController* secondText_;
    MyTextField* first_;
    MyTextField* second_ = nullptr;
};
