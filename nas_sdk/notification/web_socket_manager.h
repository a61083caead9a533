#pragma once

#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;
class QWebSocket;

// The push channel of the signed-in user: one WebSocket to the cloud portal (or to the push host
// the settings name instead) through which the device sends its notices (app download progress,
// USB changes, other codes), each turned into an event on the worker's NasEventBus
// (push::DownloadProgressEvent, push::UsbChangedEvent, push::OtherMessageEvent).
//
// The channel checks itself with a heartbeat every 5 s, which the portal has to acknowledge in
// 3 s, and reconnects after any failure (failed open, stream error, end of stream, failed
// heartbeat, missing acknowledgement) until disconnect(). A failed connection is closed at once,
// and one reconnect waits at a time: what a failure reports after the first word of it (an error,
// then the end of the same stream) schedules nothing more. The wait is twice the failures since
// the channel last worked (a message came in) or was opened afresh, clamped to 2..6 s: 2 s, 4 s,
// then 6 s for as long as it fails. All timers use the worker's clock.
//
// One instance in the UI worker; everything runs on its thread. The session id never reaches
// a log line.
class WebSocketManager {
public:
    static constexpr std::chrono::seconds heartbeatPeriod {5};
    static constexpr std::chrono::seconds acknowledgementWait {3};
    static constexpr std::chrono::seconds minReconnectDelay {2};
    static constexpr std::chrono::seconds maxReconnectDelay {6};

    // The calling worker's instance, made on first use.
    static WebSocketManager& instance();

    // The wait before the reconnect that follows the given number of counted failures.
    static std::chrono::seconds reconnectDelay(int attempts);

    WebSocketManager();
    WebSocketManager(const WebSocketManager&) = delete;
    WebSocketManager& operator=(const WebSocketManager&) = delete;
    ~WebSocketManager();

    // Opens the channel for these credentials. While the channel is open or opening, the same
    // credentials change nothing, and others close it first and open it anew.
    void connect(const QString& sid, const QString& nas);
    // Closes the channel and stops every reconnect and the heartbeat.
    void disconnect();
    // A connection exists and has not been closed.
    bool isConnected() const;
    // Failures since the latest message came in or the channel was opened afresh.
    int reconnectAttempts() const { return reconnectAttempts_; }
    // A reconnect is scheduled and has not fired yet.
    bool isWaitingToReconnect() const;

private:
    void openWhenAddressKnown();
    QCoro::Task<> loadEndpointsAndOpen(quint64 attempt);
    void open();
    void setupListeners(QWebSocket& socket);
    void onTextMessage(const QString& text);
    void onBinaryMessage();
    void handleMessage(const QString& text);

    void startHeartbeat();
    void sendHeartbeat();
    void startPongTimeout();
    void handlePong();
    void stopHeartbeat();

    // Starts a connection attempt with the stored credentials.
    void startAttempt();
    void scheduleReconnect();
    // The scheduled reconnect: opens the channel unless it is open or opening.
    void reconnect();

    // Ends the listening on the socket that has it, closes that socket and the current
    // connection, and forgets both.
    void closeSockets();
    void closeAndRelease(QWebSocket* socket);

    // The open or opening connection, and the socket listened to (the same one; a failed
    // connection is closed and both are forgotten).
    QPointer<QWebSocket> connection_;
    QPointer<QWebSocket> listened_;
    int reconnectAttempts_ = 0;
    bool isConnecting_ = false;
    std::optional<QString> sid_;
    std::optional<QString> nas_;
    // The one reconnect timer, made at the first failure.
    std::unique_ptr<ClockTimer> reconnectTimer_;
    std::unique_ptr<ClockTimer> heartbeatTimer_;
    std::unique_ptr<ClockTimer> acknowledgementTimer_;
    std::optional<qint64> lastHeartbeatMs_;
    // Counts connection attempts, so that an attempt waiting for the portal host learns that it
    // was replaced or cancelled.
    quint64 attempt_ = 0;
    LifeGuard guard_;
    // Parent of every socket and the receiver of their signals: the listening on a socket is
    // the set of its connections to this object. Last, so that it goes first.
    QObject socketOwner_;
};
