#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QString>

class MyButton;
class QLabel;

// The dialog "sharedInfo": the folder's read-only key to hand to another device, with the rights
// it gives and a button that asks to copy it. The read-write key is never shown.
class DialogSyncShareInfoWidget final : public DialogCard {
    Q_OBJECT

public:
    explicit DialogSyncShareInfoWidget(QString readOnlyKey, QWidget* parent = nullptr);

Q_SIGNALS:
    void copyRequested(const QString& readOnlyKey);
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString key_;
    QLabel* title_;
    QLabel* authority_;
    QLabel* readOnly_;
    QLabel* explanation_;
    QLabel* keyTitle_;
    QLabel* keyText_;
    MyButton* copy_;
};
