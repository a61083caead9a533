#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/download/download_sdk.h"
#include "nas_core/dialog/dialog_parts.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class DialogHost;
class QLabel;

// The box of the delete dialogs, "The nas file is also deleted": a 14 x 14 check box and its
// text; a click or Space flips it.
class DeleteFilesBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit DeleteFilesBox(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The question before a download task is deleted: "Confirm to delete?", the box when asked for,
// Cancel and OK. A click beside it does not close it; Escape is Cancel, Enter OK. Closes with
// true (OK) or false (Cancel).
class DeleteTaskDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("deleteTaskDialog");

    // `box`: whether the box shows and starts ticked (none: no box).
    DeleteTaskDialog(std::optional<bool> box, std::function<void(bool)> close, QWidget* parent = nullptr);

    DeleteFilesBox* box() const { return box_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    DeleteFilesBox* box_ = nullptr;
    MyButton* cancel_;
    MyButton* ok_;
};

namespace delete_dialogs {

// One of the controller's deletions, with the dialog's `deleteNas` (true: the files stay).
using Aria2Delete = std::function<QCoro::Task<DownloadSdk::DeleteOutcome>(bool keepFiles)>;

// A deletion that does nothing (its controller is gone): refused.
QCoro::Task<DownloadSdk::DeleteOutcome> nothingDeleted();

// The aria2 lists' dialog: its box is the controller's `deleteNas`, inverted (ticked while it is
// false), and opens clear. Cancel leaves it clear; OK closes the dialog and runs `onDelete` with
// the flag as it is then. None when cancelled or when there is no overlay.
QCoro::Task<std::optional<DownloadSdk::DeleteOutcome>> showDeleteAria2TaskDialog(DialogHost* host,
    std::shared_ptr<DownloadSdk> controller, Aria2Delete onDelete);

// The m3u8 lists' dialog: its box is the process-wide flag below, opened clear; the in-progress
// list asks without a box (`withBox` false). Gives the box's state after OK, none after Cancel.
QCoro::Task<std::optional<bool>> showCommonDialog(DialogHost* host, bool withBox = true);

// The m3u8 dialog's box: true while ticked. The m3u8 lists set it back after acting on it.
ObservableValue<bool>& deleteNas();

} // namespace delete_dialogs
