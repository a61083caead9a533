/*
 * Bridges the messenger's callback-style calls to coroutines: the reply callback completes a
 * shared completer, and invoke() waits on its future.
 */
#include "app/startup/app_channels.h"

#include "host/channel/binary_messenger.h"
#include "host/channel/method_channel.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>

#include <memory>

BinaryMessenger& AppChannels::messenger()
{
    static BinaryMessenger instance;
    return instance;
}

QCoro::Task<MethodResult> AppChannels::invoke(QString channel, QString method, QVariant arguments)
{
    // Shared with the reply callback, so an answer may come before or after the wait begins.
    auto answer = std::make_shared<Completer<MethodResult>>();
    MethodChannel(messenger(), channel).invokeMethod(method, arguments, [answer](const MethodResult& result) {
        answer->complete(result);
    });
    const QFuture<MethodResult> future = answer->future();
    co_return co_await future;
}
