#pragma once

#include <QWidget>

#include <functional>

// The title row of the device-list dialogs: a bold title and a close icon at the right. Also
// paints the white rounded box the dialogs sit in (on its parent).
class DialogHeader : public QWidget {
    Q_OBJECT

public:
    DialogHeader(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);
};

// Gives a dialog box a white rounded background.
void styleDialogBox(QWidget* box);
