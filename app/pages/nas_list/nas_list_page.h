#pragma once

#include "app/routes/route_entry.h"
#include "app/routes/router.h"
#include "nas_core/widgets/sliver_grid_delegate_with_grouped.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class NasDeviceCard;
class NasListViewModel;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The cards of the grid, placed by the device-card grid geometry inside fixed margins.
class NasDeviceGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 120;
    static constexpr int endMargin = 30;

    explicit NasDeviceGrid(QWidget* parent = nullptr);

    void setCards(std::vector<NasDeviceCard*> cards);
    const std::vector<NasDeviceCard*>& cards() const { return cards_; }
    // Lays the cards out for a width and takes the height they need.
    void layoutFor(int width);

private:
    SliverGridDelegateWithGrouped delegate_;
    std::vector<NasDeviceCard*> cards_;
};

// The device list ("/nasList"): the devices of the account as cards, alone when there is one,
// in a grid otherwise, with a text when there are none. What a card's button does depends on
// where the list was opened from.
class NasListPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int singleBandHeight = 400;
    // The share of the grid's height that fades out at the top and at the bottom.
    static constexpr double fadeShare = 0.08;
    static inline const QString resetDialogTag = QStringLiteral("dialogResetPwd");
    static inline const QStringList clearedPreferences {QStringLiteral("phoneNo"), QStringLiteral("email"),
        QStringLiteral("captcha"), QStringLiteral("pwd")};

    explicit NasListPage(const RouteContext& context, QWidget* parent = nullptr);
    ~NasListPage() override;

    static PageFactory factory();

    NasListViewModel& model() const { return *model_; }
    // The cards shown now (single or grid).
    std::vector<NasDeviceCard*> cards() const;
    // "empty", "single" or "grid".
    QString layoutName() const;
    NasDeviceGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void closePage();
    NasDeviceCard* makeCard(int index);

    std::shared_ptr<NasListViewModel> model_;
    QPointer<Router> router_;
    QToolButton* refresh_;
    QLabel* spinner_;
    QStackedWidget* body_;
    QWidget* empty_;
    QWidget* single_;
    QScrollArea* scroll_;
    NasDeviceGrid* grid_;
    QWidget* fade_;
    QPointer<NasDeviceCard> singleCard_;
};
