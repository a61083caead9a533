#include "nas_core/util/module_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {
// An object of the binary that holds this code, to find where that binary lies.
const char locationAnchor = 0;
} // namespace

QString modulePath(const QString& name, const QString& buildFolder)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    Dl_info info {};
    if (::dladdr(&locationAnchor, &info) != 0 && info.dli_fname != nullptr) {
        const QString beside = QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir().filePath(file);
        if (QFileInfo::exists(beside)) {
            return beside;
        }
    }
    return QDir(buildFolder).filePath(file);
}
