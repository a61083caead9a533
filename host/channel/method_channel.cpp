/*
 * Puts method calls on top of the byte messenger: calls and results are turned into bytes on the
 * way out and back on the way in, under the channel's name. The closures installed here capture
 * the handler or sink, not the channel object.
 */
#include "host/channel/method_channel.h"

#include "host/channel/binary_messenger.h"

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : messenger_(messenger)
    , name_(std::move(name))
{
}

void MethodChannel::setMethodCallHandler(CallHandler handler) const
{
    if (!handler) {
        messenger_.setMessageHandler(name_, {});
        return;
    }
    messenger_.setMessageHandler(name_,
        [handler = std::move(handler)](const QByteArray& message, const BinaryMessenger::Reply& reply) {
            const std::optional<MethodCall> call = MethodCodec::decodeCall(message);
            if (!call) {
                // An unreadable call is answered with an error and never reaches the handler.
                reply(MethodCodec::encodeResult(
                    MethodResult::error(QStringLiteral("bad-call"), QStringLiteral("The call could not be read"))));
                return;
            }
            // A "not implemented" result encodes to nothing, so the caller sees the same answer as
            // when no handler is installed.
            handler(*call, [reply](const MethodResult& result) { reply(MethodCodec::encodeResult(result)); });
        });
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments, ResultSink onResult) const
{
    // Left empty when no result is wanted; the messenger then asks the peer for no answer.
    BinaryMessenger::Reply reply;
    if (onResult) {
        reply = [onResult = std::move(onResult)](const std::optional<QByteArray>& answer) {
            onResult(MethodCodec::decodeResult(answer));
        };
    }
    messenger_.send(name_, MethodCodec::encodeCall(MethodCall {method, arguments}), std::move(reply));
}
