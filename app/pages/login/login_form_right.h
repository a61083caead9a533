#pragma once

#include "app/pages/login/login_tab_view.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QString>

#include <memory>

class AccountSignInController;
class LoginSdk;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class UserRepository;

// The QR sign-in tab: the cloud's code with its expiry cover, a click for a fresh code, and the
// sign-in completed when the phone's confirmation reports success. A code that cannot be had
// (the request refused, the image not loaded) shows "Loading failed" with the refresh icon, and
// a click asks again. It listens only while shown.
class LoginFormRight : public LoginTabView {
    Q_OBJECT

public:
    static constexpr int imageSize = 160;

    enum class ImageState { loading, shown, failed };

    LoginFormRight(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
        QWidget* parent = nullptr);
    ~LoginFormRight() override;

    int handledCount() const { return handledCount_; }
    ImageState imageState() const { return imageState_; }
    bool coverShown() const;
    QString shownAddress() const { return shownAddress_; }
    // What a click on the image or one of its covers does.
    void refresh();

    QCoro::Task<> onUserLogin(int code, bool hasAccountType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void followRequest();
    void loadImage(const QString& address);
    void showImageState(ImageState state);
    void retranslate();

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<AccountSignInController> flows_;
    std::shared_ptr<UserRepository> users_;
    int handledCount_ = 0;
    NasEventSubscription subscription_;
    ImageState imageState_ = ImageState::loading;
    QString shownAddress_;
    QLabel* lead_;
    QLabel* image_;
    QWidget* cover_;
    QLabel* coverText_;
    QWidget* failedCover_;
    QLabel* failedText_;
    QLabel* hint_;
    QNetworkAccessManager* network_;
    // The image request under way, null when none; the manager (a child) owns it.
    QNetworkReply* loading_ = nullptr;
    QPropertyNotifier pathNotifier_;
    QPropertyNotifier expiredNotifier_;
};
