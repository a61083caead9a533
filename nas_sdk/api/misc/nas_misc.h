#pragma once

#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_simple_system_status.h"
#include "nas_sdk/struct/sdk_system_status.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The device's miscellaneous endpoints ("/misc"): the recently-used list, shortcuts,
// double-backup folders, the device's status, restart and shut-down, the fan, the units,
// hardware and load figures, and the device's notification messages. Every call sends one
// request; failures come back as failed envelopes, never as exceptions.
class NasMisc {
public:
    NasMisc() = delete;

    // ---- recently used ----------------------------------------------------------------------

    // One page (from 0) of every kind of recent entry.
    static QCoro::Task<SdkResponse<SdkTotalList<SdkRecentHistoryItem>>> getHistory(qint64 page, qint64 size);
    // Removes the entries with these `history_id`s.
    static QCoro::Task<SdkDummyResponse> removeFromHistory(QList<qint64> ids);
    static QCoro::Task<SdkDummyResponse> clearHistory();
    // Records a watched video: its length and the position reached, in whole seconds (a
    // duration_cast of the player's microseconds drops the rest), and the owner of its path.
    static QCoro::Task<SdkDummyResponse> addFilmToHistory(std::chrono::seconds duration, QString absolutePath,
        std::chrono::seconds pos, QString pathUname);
    // Records the pictures a preview showed, in order.
    static QCoro::Task<SdkDummyResponse> addPicToHistory(QList<SdkRecentHistoryPicture> pictures);

    // ---- shortcuts and double-backup folders ----------------------------------------------

    static QCoro::Task<SdkResponse<SdkTotalList<SdkShortcutItem>>> getAllShortcut();
    static QCoro::Task<SdkDummyResponse> addToShortcut(QString uname, QString path);
    // Removes the shortcuts with these `shortcut_id`s.
    static QCoro::Task<SdkDummyResponse> removeFromShortcut(QList<qint64> ids);
    static QCoro::Task<SdkDummyResponse> addDualDir(QString path);
    static QCoro::Task<SdkDummyResponse> removeDualDir(QString absolutePath);

    // ---- status and power -----------------------------------------------------------------

    // The short status, asked as the device `nasSN` (no session, so it works before sign-in),
    // at `customServer` (scheme and host) when given, else at the current device address.
    static QCoro::Task<SdkResponse<SdkSimpleSystemStatus>> getSimpleSystemStatus(QString nasSN,
        std::optional<QUrl> customServer = std::nullopt);
    static QCoro::Task<SdkResponse<SdkSystemStatus>> getSystemStatus();
    static QCoro::Task<SdkDummyResponse> nasReboot();
    static QCoro::Task<SdkDummyResponse> shutdown();

    // ---- fan, units, hardware, load ---------------------------------------------------------

    static QCoro::Task<SdkResponse<SdkFanSpeedData>> getFanSpeed();
    // `speed` as fanSpeedValue() gives it for the chosen setting.
    static QCoro::Task<SdkResponse<SdkFanSpeedData>> setFanSpeed(qint64 speed);
    static QCoro::Task<SdkResponse<SdkDevInfoList>> getUnitStatus();
    // Sends only what is given: `light` 1 switches the light on, 0 off; `disk_sleep` the chosen
    // sleep setting. Neither given posts an empty object.
    static QCoro::Task<SdkDummyResponse> setUnitStatus(std::optional<qint64> light = std::nullopt,
        std::optional<qint64> disk_sleep = std::nullopt);
    // `clientVersion`: this application's version text.
    static QCoro::Task<SdkResponse<SdkHardwareInfo>> getHardwareInfo(QString clientVersion);
    static QCoro::Task<SdkResponse<SdkPerformanceParameters>> getPerformanceParameters();

    // ---- messages ---------------------------------------------------------------------------

    // Every notification message in one page. The list can be long, so it is read into its
    // records on a pool thread.
    static QCoro::Task<SdkResponse<QList<SdkMessageList>>> getMessageList();
};
