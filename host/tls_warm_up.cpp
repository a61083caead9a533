/*
 * Queues one job on Qt's global thread pool and returns without waiting for it.
 */
#include "host/tls_warm_up.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>

namespace TlsWarmUp {

void start()
{
    QThreadPool::globalInstance()->start([] {
        if (QSslSocket::supportsSsl()) {
            static_cast<void>(QSslConfiguration::defaultConfiguration());
        }
    });
}

} // namespace TlsWarmUp
