#pragma once

#include "app/util/file_open/openable_file.h"
#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class DeviceSdk;

// The selected absolute paths of a list.
using SelectedPaths = ObservableValue<QSet<QString>>;

// Decides how a device file that is no photo, video or audio opens: a document of at most
// 100 MB on a device that hosts the office suite opens in the suite's page; anything else is
// downloaded into its local copy (once) and opened by the desktop; a larger file is downloaded
// only after the user agreed.
class FileOpenHelper {
public:
    static constexpr qint64 officeLimitMb = 100;
    static constexpr qint64 bytesPerMb = 1048576;
    // The status an entry shows: 2 while it downloads for opening, 1 once opened, 0 otherwise.
    using StatusCallback = std::function<void(int)>;

    // More than 100 MB.
    static bool isLarge(qint64 sizeBytes);
    // The file's path in the device API ("/fs/file/" + owner + device path); the request layer
    // puts it on the current device address, encodes it and adds the session.
    static QString downloadPath(const OpenableFile& file);
    // The home window's device controller, or null.
    static std::shared_ptr<DeviceSdk> deviceSdk();

    static QCoro::Task<> handleFileOpen(qint64 sizeBytes, OpenableFile file, StatusCallback onStatus,
        QPointer<SelectedPaths> selected = nullptr);

private:
    static QCoro::Task<> handleFileDownload(bool exists, OpenableFile file, StatusCallback forward,
        QPointer<SelectedPaths> selected);
};
