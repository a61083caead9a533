#pragma once

#include <QWidget>

#include <memory>

class DeviceSdk;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The network card: a chip per offered port and the chosen port's details.
class DeviceNetworkWidget final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceNetworkWidget(std::shared_ptr<DeviceSdk> sdk, QWidget* parent = nullptr);

    int selectedChip() const { return selected_; }
    QList<QPushButton*> chips() const { return chips_; }
    // Caption and value texts of the details, row by row.
    QList<QPair<QString, QString>> details() const;
    void chooseChip(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildChips();
    void showDetails();

    std::shared_ptr<DeviceSdk> sdk_;
    int selected_ = 0;
    QLabel* title_;
    QHBoxLayout* chipRow_;
    QList<QPushButton*> chips_;
    QGridLayout* grid_;
    QList<QPair<QLabel*, QLabel*>> rows_;
};
