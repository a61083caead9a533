#pragma once

#include "app/pages/nas_list/nas_device_grid.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_account_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <vector>

class NasDeviceCard;
class NasListViewModel;
class PasswordResetController;
struct AccountSignInOutcome;
class QLabel;
class QStackedWidget;
class QToolButton;

// The device list ("/nasList"): the devices of the account as cards, alone when there is one,
// in a grid otherwise, with a text when there are none. What a card's button does depends on
// where the list was opened from: the page opens the dialogs (password, code, reset, notice) and
// the loading box, its controller carries out the flows.
class NasListPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int singleBandHeight = NasDeviceCardsView::singleBandHeight;
    static constexpr double fadeShare = NasDeviceCardsView::fadeShare;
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
    NasDeviceGrid* grid() const { return cardsView_->grid(); }

    // What a tap on the card of `entry` does.
    QCoro::Task<> onItemTap(SdkNasListSvr entry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void closePage();
    NasDeviceCard* makeCard(int index);
    QCoro::Task<> reset(SdkNasListSvr entry);
    QCoro::Task<> signIn(SdkNasListSvr entry, QString password);
    QCoro::Task<> switchDevice(SdkNasListSvr entry, QString code);
    void askSwitchCode(const SdkNasListSvr& entry);
    void applyOutcome(const AccountSignInOutcome& outcome);

    std::shared_ptr<NasListViewModel> model_;
    std::shared_ptr<PasswordResetController> resets_;
    PageContext context_;
    QToolButton* refresh_;
    QLabel* spinner_;
    QStackedWidget* body_;
    QWidget* empty_;
    NasDeviceCardsView* cardsView_;
};
