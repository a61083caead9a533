#pragma once

#include "host/channel/messenger_abi.h"

#include <QLibrary>
#include <QString>

class QWidget;

// Loads libApp and starts it in the given view, linking the host's messenger end with the
// application's. Keeps the library loaded for the whole run.
class AppLoader {
public:
    // The entry point's name and type in libApp.
    static constexpr const char* entryName = "nasAppStart";
    using StartFunction = int (*)(QWidget* view, const NasMessengerEndpoint* host, NasMessengerEndpoint* app);

    AppLoader();
    explicit AppLoader(QString libraryPath);
    AppLoader(const AppLoader&) = delete;
    AppLoader& operator=(const AppLoader&) = delete;

    static QString defaultLibraryPath();

    // Returns an empty text on success, otherwise what went wrong. `app` receives the
    // application's messenger end.
    QString start(QWidget* view, const NasMessengerEndpoint& host, NasMessengerEndpoint& app);

private:
    QLibrary library_;
};
