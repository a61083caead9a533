#pragma once

#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QWidget>

#include <memory>

class LoginSdk;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class UserLoginEvent;
class UserRepository;

// The QR sign-in tab: the cloud's code with its expiry cover, a click for a fresh code, and the
// sign-in completed when the phone's confirmation reports success. It listens only while shown.
class LoginFormRight : public QWidget {
    Q_OBJECT

public:
    static constexpr int imageSize = 160;
    static constexpr int loginModeAccount = 4;
    static constexpr int loginModePhone = 5;

    enum class ImageState { loading, shown, failed };

    explicit LoginFormRight(std::shared_ptr<LoginSdk> sdk, QWidget* parent = nullptr);
    ~LoginFormRight() override;

    int handledCount() const { return handledCount_; }
    ImageState imageState() const { return imageState_; }
    bool coverShown() const;
    QString shownAddress() const { return shownAddress_; }
    // What a click on the image or the cover does.
    void refresh();

    QCoro::Task<> onUserLogin(int code, bool hasAccountType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void loadImage(const QString& address);
    void showState(ImageState state);
    void retranslate();

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<UserRepository> users_;
    int handledCount_ = 0;
    NasEventSubscription subscription_;
    ImageState imageState_ = ImageState::loading;
    QString shownAddress_;
    QLabel* lead_;
    QLabel* image_;
    QWidget* cover_;
    QLabel* coverText_;
    QLabel* hint_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> loading_;
    QPropertyNotifier pathNotifier_;
    QPropertyNotifier expiredNotifier_;
};
