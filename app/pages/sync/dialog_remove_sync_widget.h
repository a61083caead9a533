#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QString>

class MyButton;
class QLabel;

// The dialog "removeSync": takes a folder out of synchronisation after the user confirms; the
// files stay on the disk.
class DialogRemoveSyncWidget final : public DialogCard {
    Q_OBJECT

public:
    explicit DialogRemoveSyncWidget(QString path, QWidget* parent = nullptr);

    // While the removal is under way the buttons wait.
    void setBusy(bool busy);

Q_SIGNALS:
    void confirmRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString path_;
    QLabel* title_;
    QLabel* folder_;
    QLabel* notice_;
    MyButton* confirm_;
    MyButton* cancel_;
};
