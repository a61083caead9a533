#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_sync_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

// The web map service's static-map endpoint, its marker picture and its key: settings. The key is
// empty by default; without it no map is asked for.
struct WxRobotMapSettings {
    QString endpoint = QStringLiteral("https://restapi.amap.com/v3/staticmap");
    QString markerUrl = QStringLiteral("https://a.amap.com/jsapi_demos/static/demo-center/icons/poi-marker-default.png");
    QString mapKey;
};

// The chat assistant's settings for its cards.
class WxRobotSdk final : public QObject {
    Q_OBJECT

public:
    using MapSettings = WxRobotMapSettings;

    explicit WxRobotSdk(MapSettings settings = {}, QObject* parent = nullptr);

    // The static map of a location message; empty without a key or without valid coordinates
    // (longitude -180..180, latitude -90..90, both numbers).
    QString getAmapUrl(const SdkWxMsgData& location) const;
    // The key as logs may show it.
    QString maskedKey() const;
    const MapSettings& settings() const { return settings_; }

    // A web picture of a card (a link's picture, the map): http(s) only, without the device's
    // session, at most 8 MB, decoded off the UI thread and kept for the page's life. A null
    // image when it cannot be had.
    QCoro::Task<QImage> webPicture(QString address);

    // "116.0,39.9": each number as its shortest text, a whole one with ".0".
    static QString locationText(double longitude, double latitude);
    // A coordinate of the content, when it is a number (a text or anything else gives none).
    static std::optional<double> coordinate(const SdkWxMsgData& content, const char* key);

private:
    MapSettings settings_;
    QHash<QString, QImage> pictures_;
};
