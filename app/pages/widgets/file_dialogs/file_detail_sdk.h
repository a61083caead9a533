#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What the details panel of one device entry shows of the device's answer: the two times (none
// while the answer is awaited: the panel reads "Searching") and the size. The entry is asked
// for once, when the panel opens.
class FileDetailSdk final : public QObject {
    Q_OBJECT

public:
    using Info = std::function<QCoro::Task<SdkResponse<SdkSearchFileItem>>(QString path, std::optional<QString> uname)>;

    // `isShare`: an entry of the shares page, which carries its name in `name` and is filled in
    // from the answer. `info` empty: NasFS::fileInfo.
    FileDetailSdk(SdkFileItem item, bool isShare, Info info = {}, QObject* parent = nullptr);

    const SdkFileItem& item() const { return item_; }
    bool isShare() const { return isShare_; }

    QCoro::Task<> load();

    ObservableValue<qint64> size {0, this};
    ObservableValue<std::optional<QString>> created {std::nullopt, this};
    ObservableValue<std::optional<QString>> modified {std::nullopt, this};

private:
    SdkFileItem item_;
    bool isShare_;
    Info info_;
    LifeGuard guard_;
};
