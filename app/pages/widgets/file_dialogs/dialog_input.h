#pragma once

#include "app/pages/file/file_prompts.h"
#include "nas_core/dialog/dialog_parts.h"

#include <functional>

class MyTextField;
class QLabel;
class TextController;

// The password card of an encrypted archive (443 x 236): its title, a line, the password box,
// the wrong-password line in red under it (shown after a refused try), cancel and confirm.
// Confirm hands the password to `tryPassword` (which extracts); the card closes once the
// extraction runs and stays for another try otherwise. Enter confirms.
class DialogInput final : public DialogCard {
    Q_OBJECT

public:
    DialogInput(QString archivePath, FilePrompts::TryPassword tryPassword, std::function<void()> close,
        QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    // The text under the box: "" or the wrong-password line.
    QString errorText() const { return errorKey_.isEmpty() ? QString() : errorShown(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> confirm();
    void retranslate();
    QString errorShown() const;

    QString path_;
    FilePrompts::TryPassword tryPassword_;
    std::function<void()> close_;
    TextController* password_;
    QLabel* heading_;
    QLabel* message_;
    MyTextField* field_;
    QLabel* error_;
    MyButton* cancel_;
    MyButton* confirm_;
    QString errorKey_;
    bool trying_ = false;
};
