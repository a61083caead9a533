#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class DeviceExternalListWidget;
class DeviceNetworkWidget;
class DeviceSdk;
class DeviceStorageDetailsWidget;
class FigureRing;
class QGridLayout;
class QLabel;
class QToolButton;
class UsbModel;
class UserRepository;

// The device information tab: model, picture and serial; system version, registration and
// running time; five load rings; the storage chart; hardware; network; the attached partitions.
// Made once per device manager page; asks for the status, the load and the hardware when made.
class DeviceInformationWidget final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<DeviceSdk> device;
        std::shared_ptr<UsbModel> usb;
        std::shared_ptr<UserRepository> users;
    };

    explicit DeviceInformationWidget(Services services, QWidget* parent = nullptr);

    QList<FigureRing*> rings() const { return rings_; }
    DeviceNetworkWidget* network() const { return network_; }
    DeviceExternalListWidget* externalList() const { return external_; }
    DeviceStorageDetailsWidget* storage() const { return storage_; }
    QToolButton* copyButton() const { return copy_; }
    QString modelText() const;
    QString serialText() const;
    QString runTimeText() const;
    QString cpuText() const;
    QString memoryText() const;
    // The picture's asset name.
    QString pictureName() const { return picture_; }

signals:
    // The serial number to copy (never empty).
    void copyRequested(const QString& serial);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* card(QWidget* content);
    QWidget* nameCard();
    QWidget* versionCard();
    QWidget* statusCard();
    QWidget* storageCard();
    QWidget* hardwareCard();
    void showStatus();
    void showLoad();
    void showHardware();
    void retranslate();

    Services services_;
    QString picture_;
    QList<QPair<QLabel*, std::function<QString()>>> captions_;
    QLabel* model_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    QLabel* serial_ = nullptr;
    QToolButton* copy_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* registered_ = nullptr;
    QLabel* runTime_ = nullptr;
    QList<FigureRing*> rings_;
    DeviceStorageDetailsWidget* storage_ = nullptr;
    QLabel* cpu_ = nullptr;
    QLabel* memory_ = nullptr;
    DeviceNetworkWidget* network_ = nullptr;
    DeviceExternalListWidget* external_ = nullptr;
};
