#pragma once

#include "app/platform/appcast.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;
class QNetworkAccessManager;

// The updater: reads the appcast feed itself, compares its versions with the running one and
// tells the user of a newer release with its download link. It never downloads or runs code.
// The feed address is the setting "updateFeedUrl"; with none set it checks nothing.
class AutoUpdater : public QObject {
    Q_OBJECT

public:
    static inline const QString feedSettingKey = QStringLiteral("updateFeedUrl");
    static constexpr std::chrono::seconds checkInterval {3600};
    static constexpr std::chrono::seconds firstCheckDelay {5};

    static AutoUpdater& instance();
    AutoUpdater();
    ~AutoUpdater() override;

    // The start's update step: the feed from the settings, the hourly schedule, and one
    // background check 5 s later.
    void update();

    void setFeedURL(const QUrl& feed);
    void setScheduledCheckInterval(std::chrono::seconds interval);
    // Fetches the feed once.
    void checkForUpdatesInBackground();

    const QUrl& feedURL() const { return feed_; }
    int checksStarted() const { return checks_; }

Q_SIGNALS:
    void updateAvailable(const AppcastItem& item);
    void checkFinished();

private:
    QUrl feed_;
    std::unique_ptr<ClockTimer> scheduleTimer_;
    std::unique_ptr<ClockTimer> firstTimer_;
    QNetworkAccessManager* network_;
    int checks_ = 0;
};
