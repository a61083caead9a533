#pragma once

#include "nas_core/dialog/dialog_parts.h"
#include "nas_sdk/transfer/file_operation.h"

#include <functional>

class QLabel;

// The name-clash question of a copy or move (500 wide): how many items are being worked on,
// the target folder in the accent colour, how many names clash, and one full-width button per
// answer: replace, skip, duplicate. There is no cancel.
class DuplicationConfirmWidget final : public DialogCard {
    Q_OBJECT

public:
    DuplicationConfirmWidget(int count, QString target, int duplicates, std::function<void(FileOperation)> answer,
        QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    int count_;
    int duplicates_;
    QLabel* operated_;
    QLabel* target_;
    QLabel* clashes_;
    MyButton* replace_;
    MyButton* skip_;
    MyButton* duplicate_;
};
