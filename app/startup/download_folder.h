#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace nas_app {

// The application's own holder of the local download folder: "download" under the application
// support folder, where files opened from the device are written.
class LocalStorage {
public:
    // Gives the application support folder (the standard-folders service by default).
    using FolderSource = std::function<QCoro::Task<QString>()>;

    // Creates the folder and keeps it; on any failure prints the error and leaves it unset.
    static QCoro::Task<> init(FolderSource applicationSupport = standardApplicationSupport);
    // Unset until init() has finished.
    static const std::optional<QString>& downloadDirectory();

    static QCoro::Task<QString> standardApplicationSupport();
    static void resetForTesting();
};

} // namespace nas_app
