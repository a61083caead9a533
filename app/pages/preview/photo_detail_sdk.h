#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// What the details panel of one photo shows: the entry's own time and path at once, then the
// device's record. A failed answer keeps the entry's time and path and says why the rest is
// missing. The device is asked once.
class PhotoDetailSdk final : public QObject {
    Q_OBJECT

public:
    using Info = std::function<QCoro::Task<SdkResponse<SdkSearchFileItem>>(QString path, std::optional<QString> uname)>;

    // `info` empty: NasFS::fileInfo.
    explicit PhotoDetailSdk(SdkPhotoRemote photo, Info info = {}, QObject* parent = nullptr);

    const SdkPhotoRemote& photo() const { return photo_; }
    QCoro::Task<> load();

    // The device's record; none until it answered well.
    ObservableValue<std::optional<SdkSearchFileItem>> record {std::nullopt, this};
    // The error text of a failed answer; empty otherwise.
    ObservableValue<QString> failure {QString(), this};
    bool isAnswered() const { return answered_; }

private:
    SdkPhotoRemote photo_;
    Info info_;
    bool answered_ = false;
    LifeGuard guard_;
};
