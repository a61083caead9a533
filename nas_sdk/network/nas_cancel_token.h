#pragma once

#include <QObject>

// Cancels the requests that carry it (NasOption::cancelToken): a request in flight is aborted
// and answers a failed envelope with the client code of a cancelled request; a request sent
// after cancel() is not sent at all. Use it on the worker of its requests.
class NasCancelToken : public QObject {
    Q_OBJECT
public:
    NasCancelToken() = default;

    void cancel();
    bool isCancelled() const { return cancelled_; }

signals:
    void cancelled();

private:
    bool cancelled_ = false;
};
