#pragma once

#include "nas_sdk/api/strategy/sdk_strategy_records.h"
#include "nas_sdk/model/base_list_view_model.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string_view>

// The device's feature switches for the whole run: which modules the device offers this client
// (per device and per partner edition), the media library's scrape language and the device's
// country. Screens subscribe to the switches and show or hide their entries as soon as a
// strategy arrives.
//
// Every load starts from the defaults (every module on), so no switch of one device survives
// the load of another; a failed load leaves the defaults in place. The strategy of the device is
// the device's own module strategy overridden by the composed one (deepMerge).
//
// It is a list model only for its registration among the page controllers; it pages nothing.
// Use it on the UI thread.
class StrategyModel : public BaseListViewModel<SdkNasModuleStrategyChild> {
public:
    using Json = nlohmann::ordered_json;

    // Every switch at its default; no merged strategy yet.
    StrategyModel();

    // Fetches the device's strategy and applies it. The switches return to their defaults at
    // once, before the request is sent; a load that another one started meanwhile has
    // replaced applies nothing.
    QCoro::Task<> loadData();
    // Every switch, the scrape language and the country back to their defaults; the merged
    // strategy stays.
    void reset();

    // The partner edition "vrux".
    bool isVRUXEnable() const { return isVRUXEnable_.value(); }
    QBindable<bool> bindableIsVRUXEnable() { return QBindable<bool>(&isVRUXEnable_); }
    bool isVideoPlaybackEnable() const { return isVideoPlaybackEnable_.value(); }
    QBindable<bool> bindableIsVideoPlaybackEnable() { return QBindable<bool>(&isVideoPlaybackEnable_); }
    // Offline downloads.
    bool isAria2Enable() const { return isAria2Enable_.value(); }
    QBindable<bool> bindableIsAria2Enable() { return QBindable<bool>(&isAria2Enable_); }
    // Folder sync.
    bool isVerySyncEnable() const { return isVerySyncEnable_.value(); }
    QBindable<bool> bindableIsVerySyncEnable() { return QBindable<bool>(&isVerySyncEnable_); }
    bool isAiPhotoEnable() const { return isAiPhotoEnable_.value(); }
    QBindable<bool> bindableIsAiPhotoEnable() { return QBindable<bool>(&isAiPhotoEnable_); }
    // Cameras.
    bool isIPCEnable() const { return isIPCEnable_.value(); }
    QBindable<bool> bindableIsIPCEnable() { return QBindable<bool>(&isIPCEnable_); }
    // The content partner "hs".
    bool isZirUzuEnable() const { return isZirUzuEnable_.value(); }
    QBindable<bool> bindableIsZirUzuEnable() { return QBindable<bool>(&isZirUzuEnable_); }
    // The chat assistant.
    bool isZuVevoEnable() const { return isZuVevoEnable_.value(); }
    QBindable<bool> bindableIsZuVevoEnable() { return QBindable<bool>(&isZuVevoEnable_); }
    // The device belongs to the partner channel "10011" (the player plays the direct stream only).
    bool isVRUXChannel() const { return isVRUXChannel_.value(); }
    QBindable<bool> bindableIsVRUXChannel() { return QBindable<bool>(&isVRUXChannel_); }
    // Cloud drives, and Baidu Netdisk among them.
    bool isPanCloud() const { return isPanCloud_.value(); }
    QBindable<bool> bindableIsPanCloud() { return QBindable<bool>(&isPanCloud_); }
    bool isBaiduCloudEnable() const { return isBaiduCloudEnable_.value(); }
    QBindable<bool> bindableIsBaiduCloudEnable() { return QBindable<bool>(&isBaiduCloudEnable_); }
    // Downloads of sniffed streams.
    bool isSniffDownEnable() const { return isSniffDownEnable_.value(); }
    QBindable<bool> bindableIsSniffDownEnable() { return QBindable<bool>(&isSniffDownEnable_); }
    // The media library's scrape language ("CN" by default).
    QString movieWallLanguage() const { return movieWallLanguage_.value(); }
    QBindable<QString> bindableMovieWallLanguage() { return QBindable<QString>(&movieWallLanguage_); }
    // The device's country ("EN" by default; "ZH" for China).
    QString country() const { return country_.value(); }
    QBindable<QString> bindableCountry() { return QBindable<QString>(&country_); }
    bool isCountryCN() const { return country_.value() == QStringLiteral("ZH"); }

    // The merged module strategy of the last successful load (module key -> module object);
    // none before the first one.
    std::optional<Json> mergedMap() const { return mergedMap_; }

    // A copy of `base` with `overlay` laid over it: maps present in both are merged key by key,
    // any other overlay value replaces the base's unless the two are equal (isEqual); keys that
    // only the overlay has are added. Neither input changes.
    static Json deepMerge(const Json& base, const Json& overlay);
    // The keys of `a` that `b` has too and whose values differ, as {"old": a's, "new": b's};
    // maps in both are compared key by key and reported as a map of their own differences when
    // there are any. A list or map equals only itself, so two separate lists always differ.
    static Json getDifferences(const Json& a, const Json& b);

protected:
    // The same value; or two maps with the same keys whose values are the same values; or two
    // lists whose elements are the same values, in order. Texts, numbers, booleans and null are
    // the same value when they are equal; a nested map or list only when it is the same node, so
    // the comparison looks one level deep.
    static bool isEqual(const Json& a, const Json& b);

private:
    // A switch filled from a module's `enabled`.
    struct ModuleSwitch {
        std::string_view moduleKey;
        QProperty<bool> StrategyModel::*property;
        const char* name;
    };
    static std::span<const ModuleSwitch> moduleSwitches();

    void applyStrategy(const SdkStrategyData& strategy);
    void applyModule(std::string_view moduleKey, const SdkNasModuleStrategyChild& module);
    void setSwitch(QProperty<bool>& property, const char* name, bool value);
    void setText(QProperty<QString>& property, const char* name, const QString& value);

    QProperty<bool> isVRUXEnable_ {true};
    QProperty<bool> isVideoPlaybackEnable_ {true};
    QProperty<bool> isAria2Enable_ {true};
    QProperty<bool> isVerySyncEnable_ {true};
    QProperty<bool> isAiPhotoEnable_ {true};
    QProperty<bool> isIPCEnable_ {true};
    QProperty<bool> isZirUzuEnable_ {true};
    QProperty<bool> isZuVevoEnable_ {true};
    QProperty<bool> isVRUXChannel_ {false};
    QProperty<bool> isPanCloud_ {true};
    QProperty<bool> isBaiduCloudEnable_ {true};
    QProperty<bool> isSniffDownEnable_ {true};
    QProperty<QString> movieWallLanguage_;
    QProperty<QString> country_;
    std::optional<Json> mergedMap_;

    // Counts the loads begun; a load applies its answer only while it is the latest one.
    quint64 loadCount_ = 0;
    LifeGuard lifeGuard_;
};
