#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;

// One running instance per user: the first listens on a local socket in a folder that only this
// user can enter (the runtime folder, or a private folder of its own); a later start knocks on
// it, hands its links to it and ends. Every knock (with links or without) asks the running
// instance to bring its window to the front. Links are lines of UTF-8; only links of our scheme,
// of bounded length, are passed on, at most maxLinksPerKnock of them per knock.
//
// Both ends check who is at the other end before anything is sent or taken: a socket held by
// another user gets nothing, and a knock by another user is refused. Without a usable socket
// name the program simply starts without the single instance.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static inline const QString scheme = QStringLiteral("tarveloobrix");
    static constexpr int maxLinkLength = 4096;
    static constexpr int maxLinksPerKnock = 16;
    // Knocks read at the same time; later ones are refused until one ends.
    static constexpr int maxOpenKnocks = 4;

    // `name`: the socket's path (defaultName() unless told otherwise); empty for none.
    // `owner`: the user both ends must belong to.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr, uid_t owner = ::getuid());
    ~SingleInstance() override;

    // The socket in the user's runtime folder (XDG_RUNTIME_DIR), else in a private folder
    // "TarveloObrix-<uid>" of the temporary folder; empty when neither is usable.
    static QString defaultName();
    // The socket path for these folders: `runtimeFolder` when it is a folder of the calling user
    // that nobody else may enter, else `fallbackParent`/TarveloObrix-<uid>, made with mode 0700
    // when missing and used only when it is such a folder too (never through a link); else empty.
    static QString socketPathIn(const QString& runtimeFolder, const QString& fallbackParent);
    // The links among command-line arguments.
    static QList<QUrl> linksIn(const QStringList& arguments);
    static bool isOurLink(const QUrl& url);

    // Sends `links` to a running instance of the same user; false when none answers (this one
    // is the first) or the socket belongs to another user (nothing is sent then). Runs before
    // any window exists, so its short waits block nobody.
    bool forwardToRunning(const QList<QUrl>& links) const;
    // Starts listening; false when the socket could not be opened (the program goes on without).
    // Only a stale socket is replaced, never another kind of file.
    bool listen();

Q_SIGNALS:
    // A later start reached this instance.
    void knocked();
    void linkReceived(const QUrl& url);

private:
    void onConnection();
    void read(QLocalSocket* socket);
    bool isOwnersSocket(qintptr descriptor) const;

    QString name_;
    uid_t owner_;
    QLocalServer* server_;
    int openKnocks_ = 0;
};
