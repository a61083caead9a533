#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/route_entry.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class MyButton;
class StrategyModel;

// "/home/cloud": the cloud drives the device offers (Baidu Netdisk while the device's switch
// allows it). The tile opens the drive, through the consent dialog until the user agreed.
class CloudPage final : public QWidget {
    Q_OBJECT

public:
    using Toast = std::function<void(const QString& text)>;
    CloudPage(const RouteContext& context, std::shared_ptr<StrategyModel> strategy, Toast toast = {},
        QWidget* parent = nullptr);

    static PageFactory factory();

    QWidget* baiduTile() const { return tile_; }
    // The tile's button: straight to the drive, or the consent dialog first.
    void openBaidu();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showConsent();
    void retranslate();

    RouteContext context_;
    std::shared_ptr<StrategyModel> strategy_;
    Toast toast_;
    QLabel* title_ = nullptr;
    QWidget* tile_ = nullptr;
    QLabel* tileName_ = nullptr;
    MyButton* tileButton_ = nullptr;
};
