/*
 * Checks the appcast feed on a schedule and reports a newer release by signal. update() takes the
 * feed from the settings and starts two timers, both of which lead to
 * checkForUpdatesInBackground(). That method fetches the feed asynchronously, passes the bytes to
 * Appcast and ends with checkFinished, whatever the outcome.
 */
#include "app/platform/auto_updater.h"

#include "nas_core/util/sp_util.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

AutoUpdater& AutoUpdater::instance()
{
    // A child of the application object, for the run.
    static QPointer<AutoUpdater> updater;
    // The QPointer turns null when the application object deletes its child, so a later call
    // builds a new updater instead of returning a dangling one.
    if (updater == nullptr) {
        updater = new AutoUpdater;
        updater->setParent(QCoreApplication::instance());
    }
    return *updater;
}

AutoUpdater::AutoUpdater()
    : network_(new QNetworkAccessManager(this))
{
}

AutoUpdater::~AutoUpdater() = default;

void AutoUpdater::update()
{
    // The feed is set before the timers start, since each check reads feed_ when it runs.
    setFeedURL(QUrl(SpUtil::getString(feedSettingKey)));
    setScheduledCheckInterval(checkInterval);
    firstTimer_ = WorkerContext::current().clock().singleShot(firstCheckDelay, [this] { checkForUpdatesInBackground(); });
}

void AutoUpdater::setFeedURL(const QUrl& feed)
{
    feed_ = feed;
}

void AutoUpdater::setScheduledCheckInterval(std::chrono::seconds interval)
{
    scheduleTimer_ = WorkerContext::current().clock().periodic(interval, [this] { checkForUpdatesInBackground(); });
}

void AutoUpdater::checkForUpdatesInBackground()
{
    const QString scheme = feed_.scheme().toLower();
    if (!feed_.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        Log::i(QStringLiteral("AutoUpdater: no update feed is set"));
        // Emitted before the call returns, so a listener must be connected beforehand. checks_
        // does not count this case.
        Q_EMIT checkFinished();
        return;
    }
    ++checks_;
    QNetworkRequest request(feed_);
    // In milliseconds: a transfer that stalls for 30 s is aborted and arrives below as an error.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still emitting its signal here, so its deletion is left to the event loop.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            Log::e(QStringLiteral("AutoUpdater: the feed did not load: ") + reply->errorString());
        } else if (const auto items = Appcast::parse(reply->readAll())) {
            // An empty list also gets here and yields no newer item, so it is not logged as a bad
            // feed.
            if (auto newer = Appcast::newerThan(*items, QCoreApplication::applicationVersion())) {
                Log::i(QStringLiteral("AutoUpdater: version ") + newer->version + QStringLiteral(" at ") + newer->downloadUrl.toString());
                Q_EMIT updateAvailable(*newer);
            }
        } else {
            Log::e(QStringLiteral("AutoUpdater: the feed is not an appcast"));
        }
        Q_EMIT checkFinished();
    });
}
