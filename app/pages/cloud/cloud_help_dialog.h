#pragma once

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/dialog/dialog_parts.h"

class QCheckBox;
class QLabel;

// The consent dialog shown before a drive first opens: what the drive is, what to be aware of,
// the tick "I'm aware" and Cancel / Open. It stores nothing itself: Open reports the tick.
class DialogCloudHelpWidget final : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("cloudHelp");

    DialogCloudHelpWidget(EnumCloudPlatform drive, bool ticked, QWidget* parent = nullptr);

    bool isTicked() const;
    QCheckBox* tick() const { return tick_; }

Q_SIGNALS:
    void cancelled();
    void openRequested(bool ticked);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    EnumCloudPlatform drive_;
    QLabel* title_ = nullptr;
    QLabel* intro_ = nullptr;
    QLabel* awareTitle_ = nullptr;
    QLabel* notes_ = nullptr;
    QCheckBox* tick_ = nullptr;
    MyButton* cancel_ = nullptr;
    MyButton* open_ = nullptr;
};
