#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The program's version as its package gives it.
struct VersionUtils {
    // The short version ("0.1.0"), without a build part after "+".
    static QCoro::Task<QString> getAppVersion();
    static QString shortVersion(const QString& version);
};
