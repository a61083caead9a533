#pragma once

#include <QString>
#include <QUrl>

namespace PushChannelAddress {

// The push channel's address on the cloud portal host ("host" or "host:port"):
// "wss://" + host + "/orvanas/websocket?sid=" + sid + "&nas=" + nas, with both values
// percent-encoded, so that no value can change the path or add to the query. An empty address
// when the host does not make one.
QUrl of(const QString& portalHost, const QString& sid, const QString& nas);

} // namespace PushChannelAddress
