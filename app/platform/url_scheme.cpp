/*
 * Turns "onLink" calls from the host into a Qt signal. listen() installs the handler, which checks
 * the address, emits linkReceived and answers the call. Each path through the handler gives the
 * host one result.
 */
#include "app/platform/url_scheme.h"

#include "app/startup/app_channels.h"
#include "host/channel/method_channel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

UrlScheme& UrlScheme::instance()
{
    static QPointer<UrlScheme> scheme;
    if (scheme == nullptr) {
        scheme = new UrlScheme;
        scheme->setParent(QCoreApplication::instance());
    }
    return *scheme;
}

void UrlScheme::listen()
{
    MethodChannel(AppChannels::messenger(), QStringLiteral("url_scheme"))
        .setMethodCallHandler([self = QPointer<UrlScheme>(this)](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != QLatin1String("onLink")) {
                result(MethodResult::notImplemented());
                return;
            }
            const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            if (self != nullptr && url.isValid()) {
                Q_EMIT self->linkReceived(url);
            }
            // A missing or malformed address is also answered with success; it just emits no
            // signal.
            result(MethodResult::success());
        });
}
