#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BusySpinner;
class InternalScanSdk;
class NasDeviceCardsView;
class QStackedWidget;
class QToolButton;

// The devices a local scan found, as the scan page and the account-reset list show them: the
// header with its spinner or refresh and the close icon, then a spinner while nothing is found,
// the empty texts once the scan is over, a single card or the card grid. Rebuilt on every change
// of the scan.
class LanDeviceListView : public QWidget {
    Q_OBJECT

public:
    using CardFactory = std::function<QWidget*(const SdkDeviceInfo& device)>;

    struct Options {
        CardFactory makeCard;
        std::function<void()> onClose;
        // Shows the registration hint under the empty text.
        bool registerHint = true;
    };

    LanDeviceListView(std::shared_ptr<InternalScanSdk> scan, Options options, QWidget* parent = nullptr);
    ~LanDeviceListView() override;

    // "searching", "empty", "single" or "grid".
    QString bodyName() const;
    std::vector<QWidget*> cards() const;
    NasDeviceCardsView* cardsView() const { return cardsView_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::shared_ptr<InternalScanSdk> scan_;
    Options options_;
    QToolButton* refresh_;
    BusySpinner* spinner_;
    QStackedWidget* body_;
    QWidget* searching_;
    QWidget* empty_;
    NasDeviceCardsView* cardsView_;
};
