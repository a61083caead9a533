#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>

class MyButton;
class QGridLayout;
class QLabel;
class QStackedWidget;
class SyncDevicesSdk;

// The dialog "syncDevices": the folder with its rights and path, "Remove directory", and the
// folder's other devices with their connection, rates, connection kind, encryption and client.
// It takes its controller, whose rounds end with the dialog.
class DialogSyncDevicesWidget final : public DialogCard {
    Q_OBJECT

public:
    // Takes `sdk` as its child and starts its rounds.
    explicit DialogSyncDevicesWidget(SyncDevicesSdk* sdk, QWidget* parent = nullptr);

    SyncDevicesSdk* sdk() const { return sdk_; }
    // The devices' table (null while the folder lists none).
    QWidget* table() const;

Q_SIGNALS:
    void removeRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void rebuildRows();

    QPointer<SyncDevicesSdk> sdk_;
    QLabel* name_;
    QLabel* permission_;
    QLabel* path_;
    QLabel* heading_;
    QLabel* empty_;
    QStackedWidget* body_;
    QWidget* table_;
    QGridLayout* grid_;
    MyButton* remove_;
};
