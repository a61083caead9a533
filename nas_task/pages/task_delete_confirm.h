#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/dialog/dialog_parts.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class MyButton;
class QLabel;

// The question before finished transfer records are removed: a title with a close icon, and
// "Cancel" and "OK". Closes with nothing (close icon), 0 (Cancel) or 1 (OK).
class TaskDeleteConfirm : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("TaskDeleteConfirm");

    explicit TaskDeleteConfirm(std::function<void(std::optional<int>)> close, QWidget* parent = nullptr);

    // Shows the dialog on the installed overlay (one at a time) and gives its answer; nothing
    // when there is no overlay.
    static QCoro::Task<std::optional<int>> ask();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    MyButton* close_;
    MyButton* cancel_;
    MyButton* ok_;
};
