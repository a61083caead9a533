#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_cloud_drive/cloud_platform.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

#include <memory>

class PosterMobileCloudSdk;

// The rules of the dialog "Add cloud storage": while it is open it takes the returned 139
// sign-in from the application's sign-in hub (which judges each link: its form, its age under
// ten minutes, its uuid, once); closing it ends a sign-in it started, so a later link counts for
// nothing. A bound account opens the 139 browser; an unbound or expired one signs in again.
// UI thread.
class PosterAddStorageCloud final : public QObject {
    Q_OBJECT

public:
    explicit PosterAddStorageCloud(std::shared_ptr<PosterMobileCloudSdk> sdk, QObject* parent = nullptr);
    ~PosterAddStorageCloud() override;

    PosterMobileCloudSdk& sdk() const { return *sdk_; }
    bool isOpen() const { return open_; }
    bool isBusy() const { return busy_; }

    // The dialog opened: reads the account, clears the browser's folder map, takes links.
    void open();
    // The dialog closed: takes no more links; a sign-in it started ends.
    void close();

    enum class RowOutcome {
        openBrowser,    // the account is bound: the 139 browser opens now
        signInOpened,   // the browser shows the sign-in page
        signInWaiting,  // nothing opened the page; a link may still come
        refused,        // `message` to toast (an address that may not be opened, a device error)
        busy,
    };
    Q_ENUM(RowOutcome)
    struct Row {
        RowOutcome outcome = RowOutcome::busy;
        QString message;
    };
    // The 139 row was tapped.
    QCoro::Task<Row> chooseMobileCloud();

Q_SIGNALS:
    // The loading overlay shows while true.
    void busyChanged(bool busy);
    // A returned sign-in bound the account: the 139 browser opens.
    void browserWanted();
    // A returned sign-in was refused by the device.
    void bindingFailed();

private:
    QCoro::Task<> bindWith(QString uuid);
    void setBusy(bool busy);

    std::shared_ptr<PosterMobileCloudSdk> sdk_;
    QMetaObject::Connection linkConnection_;
    bool open_ = false;
    bool startedSignIn_ = false;
    bool busy_ = false;
};
