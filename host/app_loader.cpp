/*
 * Locates the application library, loads it and calls its entry function, passing each failure
 * back as text. A start goes through load, symbol lookup and entry call in that order, and stops
 * at the first that fails.
 */
#include "host/app_loader.h"

#include "host/startup_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AppLoader::defaultLibraryPath()
{
    // A library beside the executable wins over the built-in directory. applicationDirPath() needs
    // an existing QCoreApplication, so the default constructor does too.
    const QString besideHost = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    if (QFileInfo::exists(besideHost)) {
        return besideHost;
    }
    return QDir(QStringLiteral(NAS_APP_LIBRARY_DIR)).filePath(QStringLiteral("libApp.so"));
}

AppLoader::AppLoader()
    : AppLoader(defaultLibraryPath())
{
}

AppLoader::AppLoader(QString libraryPath)
    : library_(std::move(libraryPath))
{
}

QString AppLoader::start(QWidget* view, const NasMessengerEndpoint& host, NasMessengerEndpoint& app)
{
    StartupTrace::mark("library-load");
    if (!library_.load()) {
        return library_.errorString();
    }
    StartupTrace::mark("library-loaded");
    const auto entry = reinterpret_cast<StartFunction>(library_.resolve(entryName));
    if (entry == nullptr) {
        return library_.errorString();
    }
    const int rc = entry(view, &host, &app);
    StartupTrace::mark("app-started");
    // An entry code of 3 gives "the application did not start (code 3)".
    return rc == 0 ? QString() : QStringLiteral("the application did not start (code %1)").arg(rc);
}
