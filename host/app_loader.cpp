#include "host/app_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
using StartFunction = int (*)(QWidget*);

QString libraryPath()
{
    const QString besideHost = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    if (QFileInfo::exists(besideHost)) {
        return besideHost;
    }
    return QDir(QStringLiteral(NAS_APP_LIBRARY_DIR)).filePath(QStringLiteral("libApp.so"));
}
} // namespace

AppLoader::AppLoader()
    : library_(libraryPath())
{
}

QString AppLoader::start(QWidget* view)
{
    if (!library_.load()) {
        return library_.errorString();
    }
    const auto entry = reinterpret_cast<StartFunction>(library_.resolve("nasAppStart"));
    if (entry == nullptr) {
        return library_.errorString();
    }
    const int rc = entry(view);
    return rc == 0 ? QString() : QStringLiteral("the application did not start (code %1)").arg(rc);
}
