#pragma once

#include <QString>
#include <QUrl>

struct NasEndpointsSettings;

namespace PushChannelAddress {

// The host the channel opens on: the push host setting, or the cloud portal host when that is
// blank.
QString hostOf(const NasEndpointsSettings& settings);

// The push channel's address on its host ("host" or "host:port"):
// "wss://" + host + "/orvanas/websocket?sid=" + sid + "&nas=" + nas, with both values
// percent-encoded, so that no value can change the path or add to the query. An empty address
// when the host does not make one.
QUrl of(const QString& host, const QString& sid, const QString& nas);

} // namespace PushChannelAddress
