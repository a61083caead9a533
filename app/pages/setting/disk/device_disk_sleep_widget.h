#pragma once

#include <QWidget>

#include <memory>

class DeviceSdk;
class QFrame;
class QLabel;
class QPushButton;

// The disk sleep menu: a button with the held setting and its pop-up of the offered settings,
// the held one in the accent colour, and the help icon with the device's standby time. The
// setting is always the device controller's unit record.
class DeviceDiskSleepWidget final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceDiskSleepWidget(std::shared_ptr<DeviceSdk> device, QWidget* parent = nullptr);
    ~DeviceDiskSleepWidget() override;

    QPushButton* menuButton() const { return button_; }
    QString shownText() const;
    // The pop-up's item buttons (made when it opens), and whether it shows.
    QList<QPushButton*> menuItems() const { return items_; }
    bool isMenuOpen() const;
    QLabel* helpIcon() const { return help_; }
    void openMenu();
    // Sends an item's value and closes the menu.
    void chooseItem(int index);

signals:
    void toastRequested(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showHeld();

    std::shared_ptr<DeviceSdk> device_;
    QPushButton* button_;
    QLabel* help_;
    QFrame* menu_ = nullptr;
    QList<QPushButton*> items_;
};
