#pragma once

#include <QWidget>

#include <memory>

class DeviceStorageDetailsSdk;
class MyPainter;
class QLabel;
class StorageLegend;
class UserRepository;

// The storage card's chart: the used share (or used and total), the bar of the members' use and
// the free space, the used and total amounts, and the legend. Its controller is its own.
class DeviceStorageDetailsWidget final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceStorageDetailsWidget(std::shared_ptr<UserRepository> users, QWidget* parent = nullptr);
    ~DeviceStorageDetailsWidget() override;

    DeviceStorageDetailsSdk& controller() const { return *sdk_; }
    MyPainter* bar() const { return bar_; }
    StorageLegend* legend() const { return legend_; }
    QString headerText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFigures();

    std::shared_ptr<UserRepository> users_;
    std::unique_ptr<DeviceStorageDetailsSdk> sdk_;
    QLabel* header_;
    MyPainter* bar_;
    QLabel* used_;
    QLabel* usedCaption_;
    QLabel* total_;
    QLabel* totalCaption_;
    StorageLegend* legend_;
};
