/*
 * Checks that method calls and raw messages pass between two linked messengers within one process.
 * A call is encoded at one end, delivered in a later turn of the event loop, handled at the other
 * end and answered the same way back, so the tests send first, then run the loop with drain(), and
 * only then look at the answer. Besides the plain round trip they cover a channel without a
 * handler, an error, a sender whose buffer is gone, an end that is destroyed, and bytes that
 * cannot be decoded.
 */
#include "host/channel/binary_messenger.h"
#include "host/channel/method_channel.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Two linked ends, as the host and the application hold them.
struct LinkedEnds {
    // Each end is given the other's endpoint, because the link is made for one direction at a
    // time: with only one of the two calls, messages or their answers would have no way across.
    BinaryMessenger host;
    BinaryMessenger app;
    LinkedEnds()
    {
        host.connectPeer(app.endpoint());
        app.connectPeer(host.endpoint());
    }
};

// Message and answer each need a turn of the event loop, so a single pass may not be enough. The
// number of passes is fixed, so a missing answer makes a test fail instead of hang.
void drain()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(MethodChannelTest, ACallAndItsAnswerTravelBothWays)
{
    LinkedEnds ends;
    // The channel object is a temporary and gone after this statement; the handler has to live on
    // in the messenger for the call below to be answered.
    MethodChannel(ends.host, QStringLiteral("echo")).setMethodCallHandler([](const MethodCall& call, const MethodChannel::ResultSink& result) {
        result(MethodResult::success(QVariantMap {{QStringLiteral("method"), call.method}, {QStringLiteral("args"), call.arguments}}));
    });
    std::optional<MethodResult> answer;
    MethodChannel(ends.app, QStringLiteral("echo")).invokeMethod(QStringLiteral("ping"), QVariantList {1, QStringLiteral("two")},
        [&answer](const MethodResult& result) { answer = result; });
    EXPECT_FALSE(answer) << "delivery is always in a later turn";
    drain();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->isSuccess()) << answer->toString().toStdString();
    const QVariantMap value = answer->value().toMap();
    EXPECT_EQ(value.value(QStringLiteral("method")).toString(), QStringLiteral("ping"));
    EXPECT_EQ(value.value(QStringLiteral("args")).toList(), (QVariantList {1, QStringLiteral("two")}));
}

TEST(MethodChannelTest, AChannelWithoutHandlerAnswersNotImplemented)
{
    LinkedEnds ends;
    std::optional<MethodResult> answer;
    // Nobody listens on this channel, yet the caller still gets an answer and is not left waiting.
    MethodChannel(ends.app, QStringLiteral("nobody")).invokeMethod(QStringLiteral("x"), {}, [&answer](const MethodResult& r) { answer = r; });
    drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind(), MethodResult::Kind::notImplemented);
}

TEST(MethodChannelTest, ErrorsArriveWithCodeAndMessage)
{
    LinkedEnds ends;
    MethodChannel(ends.host, QStringLiteral("c")).setMethodCallHandler([](const MethodCall&, const MethodChannel::ResultSink& result) {
        result(MethodResult::error(QStringLiteral("boom"), QStringLiteral("it broke")));
    });
    std::optional<MethodResult> answer;
    MethodChannel(ends.app, QStringLiteral("c")).invokeMethod(QStringLiteral("x"), {}, [&answer](const MethodResult& r) { answer = r; });
    drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind(), MethodResult::Kind::error);
    EXPECT_EQ(answer->errorCode(), QStringLiteral("boom"));
    EXPECT_EQ(answer->errorMessage(), QStringLiteral("it broke"));
}

TEST(MethodChannelTest, MessagesAreCopiesThatOutliveTheSendersBuffer)
{
    LinkedEnds ends;
    QByteArray received;
    ends.host.setMessageHandler(QStringLiteral("raw"), [&received](const QByteArray& message, const BinaryMessenger::Reply& reply) {
        received = message;
        reply(QByteArrayLiteral("ok"));
    });
    {
        auto buffer = std::make_unique<QByteArray>(QByteArrayLiteral("payload-bytes"));
        // The literal refers to static bytes that would outlive everything; detach() gives the
        // buffer memory of its own that can be overwritten and freed.
        buffer->detach();
        ends.app.send(QStringLiteral("raw"), *buffer);
        buffer->fill('x');
        buffer.reset(); // the sender's bytes are gone before delivery
    }
    drain();
    EXPECT_EQ(received, QByteArrayLiteral("payload-bytes"));
}

TEST(MethodChannelTest, AnEndThatGoesAwayDropsItsWaitingAnswers)
{
    BinaryMessenger host;
    int answers = 0;
    {
        // The application's end lives only in this block. It is destroyed after sending and before
        // any turn of the loop, so the message is still waiting at that moment. The callback must
        // then never run, and the host must notice that its peer has gone.
        BinaryMessenger app;
        host.connectPeer(app.endpoint());
        app.connectPeer(host.endpoint());
        host.setMessageHandler(QStringLiteral("c"), [](const QByteArray&, const BinaryMessenger::Reply& reply) { reply(QByteArray("x")); });
        app.send(QStringLiteral("c"), QByteArray("m"), [&answers](const std::optional<QByteArray>&) { ++answers; });
    }
    drain();
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(host.hasPeer());
}

TEST(MethodChannelTest, UnreadableBytesAreABadReplyNotACrash)
{
    // The two decoders report failure differently: a result that cannot be read becomes an error
    // with the code "bad-reply", so the caller still gets an answer, while a call that cannot be
    // read gives an empty optional.
    EXPECT_EQ(MethodCodec::decodeResult(QByteArrayLiteral("\x01garbage")).errorCode(), QStringLiteral("bad-reply"));
    EXPECT_FALSE(MethodCodec::decodeCall(QByteArrayLiteral("nonsense")));
    const MethodCall call {QStringLiteral("m"), QVariantMap {{QStringLiteral("k"), 3}}};
    // The round trip is the counterpart: a well-formed call must come back with the same method
    // and arguments.
    const auto decoded = MethodCodec::decodeCall(MethodCodec::encodeCall(call));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->method, call.method);
    EXPECT_EQ(decoded->arguments, call.arguments);
}

} // namespace
