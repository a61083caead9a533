#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;

// One running instance per user: the first listens on a local socket that only this user can
// open; a later start knocks on it, hands its links to it and ends. Every knock (with links or
// without) asks the running instance to bring its window to the front. Links are lines of
// UTF-8; only links of our scheme, of bounded length, are passed on.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static inline const QString scheme = QStringLiteral("tarveloobrix");
    static constexpr int maxLinkLength = 4096;

    // `name`: the socket's name (per user by default).
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();
    // The links among command-line arguments.
    static QList<QUrl> linksIn(const QStringList& arguments);
    static bool isOurLink(const QUrl& url);

    // Sends `links` to a running instance; false when none answers (this one is the first).
    // Runs before any window exists, so its short waits block nobody.
    bool forwardToRunning(const QList<QUrl>& links) const;
    // Starts listening; false when the socket could not be opened.
    bool listen();

Q_SIGNALS:
    // A later start reached this instance.
    void knocked();
    void linkReceived(const QUrl& url);

private:
    void onConnection();

    QString name_;
    QLocalServer* server_;
};
