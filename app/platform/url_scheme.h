#pragma once

#include <QObject>
#include <QUrl>

// The application's side of the URL scheme: links that the host receives arrive here as
// linkReceived, for the pages that listen (the cloud-drive sign-in results).
class UrlScheme : public QObject {
    Q_OBJECT

public:
    static UrlScheme& instance();
    // Installs the handler of the host's "onLink" calls.
    void listen();

Q_SIGNALS:
    void linkReceived(const QUrl& url);

private:
    UrlScheme() = default;
};
