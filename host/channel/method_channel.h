#pragma once

#include "host/channel/method_codec.h"

#include <QString>
#include <QVariant>

#include <functional>

class BinaryMessenger;

// A named channel of method calls over a BinaryMessenger. The channel object is only a name
// and a reference: handlers stay installed on the messenger after it goes.
class MethodChannel {
public:
    using ResultSink = std::function<void(const MethodResult& result)>;
    using CallHandler = std::function<void(const MethodCall& call, ResultSink result)>;

    MethodChannel(BinaryMessenger& messenger, QString name);

    const QString& name() const { return name_; }

    // Handles calls arriving on this channel; an empty handler removes it (calls are then
    // answered "not implemented"). A handler that drops its sink unanswered answers nothing.
    void setMethodCallHandler(CallHandler handler) const;

    // Calls `method` on the peer's handler of this channel; `onResult` gets its answer.
    void invokeMethod(const QString& method, const QVariant& arguments, ResultSink onResult = {}) const;

private:
    BinaryMessenger& messenger_;
    QString name_;
};
