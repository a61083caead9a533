#pragma once

#include "app/pages/file/file_prompts.h"
#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class TaskFileOptSdk;

// The progress card of a device copy, move or delete (340 x 210): the title, the note that the
// task cannot be stopped here, the files done or left with the rate, the bar, and two buttons.
// Cancel asks the device to cancel and leaves the card open (the operation closes it); the
// background button closes it, stops the following and fires FileOperationEvent. The texts
// follow the figures of TaskFileOptSdk as the operation writes them.
class DialogFileOptWidget final : public DialogCard {
    Q_OBJECT

public:
    DialogFileOptWidget(QString titleKey, QString taskId, std::shared_ptr<TaskFileOptSdk> figures,
        FilePrompts::ProgressActions actions, std::function<void()> close, QWidget* parent = nullptr);

    const QString& taskId() const { return taskId_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showFigures();
    void cancelPressed();
    void backgroundPressed();

    QString titleKey_;
    QString taskId_;
    std::shared_ptr<TaskFileOptSdk> figures_;
    FilePrompts::ProgressActions actions_;
    std::function<void()> close_;
    QLabel* heading_;
    QLabel* note_;
    QLabel* count_;
    QLabel* rate_;
    QProgressBar* bar_;
    MyButton* cancel_;
    MyButton* background_;
};
