#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// A call on a method channel: the method's name and its arguments (any QVariant that
// QDataStream can write: maps, lists, texts, numbers).
struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to a MethodCall: a value, an error, or "not implemented" (no handler for the
// channel or the method).
class MethodResult {
public:
    enum class Kind { success, error, notImplemented };

    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, QString message = {}, QVariant details = {});
    static MethodResult notImplemented();

    Kind kind() const { return kind_; }
    bool isSuccess() const { return kind_ == Kind::success; }
    const QVariant& value() const { return value_; }
    const QString& errorCode() const { return code_; }
    const QString& errorMessage() const { return message_; }
    const QVariant& errorDetails() const { return value_; }

    // "success(...)", "error(code: message)", "notImplemented".
    QString toString() const;

private:
    Kind kind_ = Kind::notImplemented;
    QVariant value_;
    QString code_;
    QString message_;
};

// The byte form of calls and answers on the message link.
namespace MethodCodec {
QByteArray encodeCall(const MethodCall& call);
// Nothing when the bytes are not a call.
std::optional<MethodCall> decodeCall(const QByteArray& bytes);
// Nothing for "not implemented": the answer of no handler.
std::optional<QByteArray> encodeResult(const MethodResult& result);
// An answer that cannot be read is an error "bad-reply".
MethodResult decodeResult(const std::optional<QByteArray>& bytes);
} // namespace MethodCodec
