#pragma once

#include "host/channel/method_codec.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class BinaryMessenger;

// The application's end of the message link with the host, for the whole run.
namespace AppChannels {
BinaryMessenger& messenger();

// Calls `method` on the host's `channel` and gives its answer ("not implemented" without a host).
QCoro::Task<MethodResult> invoke(QString channel, QString method, QVariant arguments = {});
} // namespace AppChannels
