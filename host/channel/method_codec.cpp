/*
 * Translates method calls and their results to and from bytes with QDataStream. Each buffer opens
 * with a tag byte that tells its kind, followed by the fields in a fixed order that the encoder
 * and decoder must share. "Not implemented" has no bytes at all and travels as an absent buffer.
 */
#include "host/channel/method_codec.h"

#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint8 callTag = 0x4d;      // 'M'
constexpr quint8 successTag = 0x53;   // 'S'
constexpr quint8 errorTag = 0x45;     // 'E'
// Pinned so that host and library agree on the layout even if their Qt versions have different
// stream defaults; changing it on one side alone can make the other misread.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;
} // namespace

MethodResult MethodResult::success(QVariant value)
{
    MethodResult result;
    result.kind_ = Kind::success;
    result.value_ = std::move(value);
    return result;
}

MethodResult MethodResult::error(QString code, QString message, QVariant details)
{
    MethodResult result;
    result.kind_ = Kind::error;
    result.code_ = std::move(code);
    result.message_ = std::move(message);
    // Error details share the field of the success value; errorDetails() reads it back from there.
    result.value_ = std::move(details);
    return result;
}

MethodResult MethodResult::notImplemented()
{
    // A default-made result already has this kind.
    return MethodResult();
}

QString MethodResult::toString() const
{
    switch (kind_) {
    case Kind::success:
        return QStringLiteral("success(%1)").arg(value_.toString());
    case Kind::error:
        return QStringLiteral("error(%1: %2)").arg(code_, message_);
    case Kind::notImplemented:
        break;
    }
    return QStringLiteral("notImplemented");
}

QByteArray MethodCodec::encodeCall(const MethodCall& call)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    // For the method "get" the tag takes 1 byte, the text's length 4 and its UTF-16 characters 6,
    // so the arguments start at offset 11.
    out << callTag << call.method << call.arguments;
    return bytes;
}

std::optional<MethodCall> MethodCodec::decodeCall(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    quint8 tag = 0;
    MethodCall call;
    in >> tag >> call.method >> call.arguments;
    // One check after all reads is enough, since a stream keeps its first failure. atEnd() also
    // refuses a valid call with extra bytes behind it.
    if (in.status() != QDataStream::Ok || tag != callTag || !in.atEnd()) {
        return std::nullopt;
    }
    return call;
}

std::optional<QByteArray> MethodCodec::encodeResult(const MethodResult& result)
{
    if (result.kind() == MethodResult::Kind::notImplemented) {
        return std::nullopt;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    if (result.isSuccess()) {
        out << successTag << result.value();
    } else {
        out << errorTag << result.errorCode() << result.errorMessage() << result.errorDetails();
    }
    return bytes;
}

MethodResult MethodCodec::decodeResult(const std::optional<QByteArray>& bytes)
{
    if (!bytes) {
        return MethodResult::notImplemented();
    }
    QDataStream in(*bytes);
    in.setVersion(streamVersion);
    quint8 tag = 0;
    in >> tag;
    // An empty buffer leaves the tag at 0, which matches neither kind and ends as "bad-reply". It
    // differs from an absent buffer, which was handled above.
    if (tag == successTag) {
        QVariant value;
        in >> value;
        // A damaged or overlong value is not returned in part; it falls through to the error at
        // the end.
        if (in.status() == QDataStream::Ok && in.atEnd()) {
            return MethodResult::success(std::move(value));
        }
    } else if (tag == errorTag) {
        QString code;
        QString message;
        QVariant details;
        in >> code >> message >> details;
        if (in.status() == QDataStream::Ok && in.atEnd()) {
            return MethodResult::error(std::move(code), std::move(message), std::move(details));
        }
    }
    return MethodResult::error(QStringLiteral("bad-reply"), QStringLiteral("The answer could not be read"));
}
