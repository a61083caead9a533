#pragma once

#include <QList>
#include <QObject>

#include <mutex>

// A kind of active link of the computer, as the platform reports it.
enum class LinkKind { none, mobile, wifi, ethernet, other };

// The platform's connectivity monitor: the computer's active links, readable from any thread,
// and a notification on the thread that owns the monitor (the UI worker's) when they change.
class ConnectivityMonitor : public QObject {
    Q_OBJECT

public:
    // The links last known; [none] while offline.
    QList<LinkKind> currentLinks() const;

signals:
    void linksChanged(const QList<LinkKind>& links);

protected:
    explicit ConnectivityMonitor(QList<LinkKind> initial, QObject* parent = nullptr);
    // Stores the links and, when they changed, notifies.
    void updateLinks(const QList<LinkKind>& links);

private:
    mutable std::mutex mutex_;
    QList<LinkKind> links_;
};

// The links that a test sets.
class FixedConnectivityMonitor final : public ConnectivityMonitor {
    Q_OBJECT

public:
    explicit FixedConnectivityMonitor(QList<LinkKind> links = {LinkKind::wifi}, QObject* parent = nullptr)
        : ConnectivityMonitor(std::move(links), parent)
    {
    }
    void setLinks(const QList<LinkKind>& links) { updateLinks(links); }
};

// The system's monitor (QNetworkInformation), made and used on the application's main thread.
// Where the platform reports nothing (no backend, as on a headless machine) the computer is
// taken to be on an unknown link, which counts as connected, so that nothing is reported offline
// without evidence.
class SystemConnectivityMonitor final : public ConnectivityMonitor {
    Q_OBJECT

public:
    explicit SystemConnectivityMonitor(QObject* parent = nullptr);

private:
    void refresh();
};
