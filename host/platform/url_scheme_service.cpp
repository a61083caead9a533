/*
 * Passes links from the single instance to the application as "onLink" calls, holding back up to
 * 32 until "register" arrives. One deliver lambda serves both paths: it is connected to
 * linkReceived for live links, and the register handler calls it to empty the queue. Its copies
 * share one LinkQueue through the shared_ptr, so both see the change to ready.
 */
#include "host/platform/url_scheme_service.h"

#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/platform/service_registry.h"
#include "host/platform/single_instance.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace {
// Links that came before the page side registered; a few at most, the later ones are dropped.
struct LinkQueue {
    static constexpr qsizetype maxWaiting = 32;
    bool ready = false;
    QList<QUrl> waiting;
};
} // namespace

void UrlSchemeService::registerWith(ServiceRegistrar& registrar)
{
    auto queue = std::make_shared<LinkQueue>();
    BinaryMessenger* messenger = &registrar.messenger;
    const QPointer<HostWindow> window(&registrar.window);
    auto deliver = [queue, messenger, window](const QUrl& url) {
        if (!queue->ready) {
            if (queue->waiting.size() < LinkQueue::maxWaiting) {
                queue->waiting << url;
            }
            return;
        }
        MethodChannel(*messenger, QStringLiteral("url_scheme"))
            .invokeMethod(QStringLiteral("onLink"), QVariantMap {{QStringLiteral("url"), url.toString()}});
        HostWindow* const shown = window.data();
        // Before the hand-over the window is left alone, so a link cannot raise it over the
        // splash.
        if (shown != nullptr && shown->isHandedOver()) {
            shown->raise();
            shown->activateWindow();
        }
    };
    MethodChannel(registrar.messenger, QStringLiteral("url_scheme"))
        .setMethodCallHandler([queue, deliver](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != QLatin1String("register")) {
                result(MethodResult::notImplemented());
                return;
            }
            result(MethodResult::success());
            // Must be true before the loop, or deliver would put each link back in the queue. The
            // exchange empties the shared list first, so the loop runs over a list of its own.
            queue->ready = true;
            for (const QUrl& url : std::exchange(queue->waiting, {})) {
                deliver(url);
            }
        });
    if (registrar.instance != nullptr) {
        QObject::connect(registrar.instance, &SingleInstance::linkReceived, registrar.instance, deliver);
    }
}
