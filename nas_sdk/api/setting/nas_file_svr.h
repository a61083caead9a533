#pragma once

#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The device's sharing services: SMB file sharing ("/filesvr"), the DLNA media server ("/dlna")
// and Time Machine backups ("/timemachine"). The SMB account is always that of the signed-in
// device user.
class NasFileSvr {
public:
    NasFileSvr() = delete;

    static QCoro::Task<SdkResponse<SdkSambaDetail>> getSambaStatus();
    static QCoro::Task<SdkDummyResponse> startSambaService();
    static QCoro::Task<SdkDummyResponse> stopSambaService();
    // Sets the user's first SMB password; answers with the new service state (read its first
    // element only when the list is not empty). The password travels in the body only.
    static QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> addSambaAccount(const QString& pwd);
    // Changes the user's SMB password; answers as addSambaAccount.
    static QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> updateSambaPassword(const QString& pwd);
    // Removes the user's SMB account, which switches SMB access off for the user.
    static QCoro::Task<SdkDummyResponse> delSambaAccount();

    // Every DLNA call answers with the whole new DLNA state.
    static QCoro::Task<SdkResponse<SdkDlna>> getDlna();
    static QCoro::Task<SdkResponse<SdkDlna>> startDlnaService();
    static QCoro::Task<SdkResponse<SdkDlna>> stopDlnaService();
    static QCoro::Task<SdkResponse<SdkDlna>> addDlnaPaths(const QStringList& paths);
    static QCoro::Task<SdkResponse<SdkDlna>> removeDlnaPath(const QStringList& paths);

    static QCoro::Task<SdkResponse<SdkTimeMachine>> getTimeMachine();
    // Switches the target on ("open": the quota as typed or "-1", "GB" or "TB", the folder,
    // storageType 0) or off ("close": "-1", "", "", the current storageType).
    static QCoro::Task<SdkDummyResponse> setOperation(QString operationType, QString size, QString sizeUnit,
        QString dir, qint64 storageType);
};
