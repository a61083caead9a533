#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BusySpinner;
class InternalScanSdk;
struct LanDeviceRow;
class NasDeviceCardsView;
class QStackedWidget;
class QToolButton;

// The devices a local scan found, as the scan page and the account-reset list show them: the
// header with its spinner or refresh and the close icon, then a spinner while nothing is found,
// the empty texts once the scan is over, a single card or the card grid. The cards follow the
// scan's model: only the card of a row that was added or changed is made anew.
class LanDeviceListView : public QWidget {
    Q_OBJECT

public:
    using CardFactory = std::function<QWidget*(const LanDeviceRow& row)>;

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
    void syncCards();

    std::shared_ptr<InternalScanSdk> scan_;
    Options options_;
    QToolButton* refresh_;
    BusySpinner* spinner_;
    QStackedWidget* body_;
    QWidget* searching_;
    QWidget* empty_;
    NasDeviceCardsView* cardsView_;
    QHash<QString, QWidget*> cardOf_; // serial -> its card, owned by the cards view
    QSet<QString> stale_;             // serials whose row changed since their card was made
};
