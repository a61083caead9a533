/*
 * Installs one method-call handler per channel; each call is answered once, with a value, a
 * bad-argument error, or notImplemented for an unknown method. The handlers capture nothing, so
 * they keep no state between calls and do not need the registrar after registration. Arguments are
 * read from a variant map, where a missing key turns into an empty string that the checks before
 * opening a file or address refuse.
 */
#include "host/platform/desktop_services.h"

#include "host/channel/method_channel.h"
#include "host/platform/service_registry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>

namespace {
MethodResult badArgument(const QString& what)
{
    return MethodResult::error(QStringLiteral("bad-argument"), what);
}
} // namespace

void DesktopServices::registerDocumentOpener(ServiceRegistrar& registrar)
{
    MethodChannel(registrar.messenger, QStringLiteral("document_opener"))
        .setMethodCallHandler([](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != QLatin1String("open")) {
                result(MethodResult::notImplemented());
                return;
            }
            const QFileInfo file(call.arguments.toMap().value(QStringLiteral("path")).toString());
            // A relative path would depend on the process's working directory, so it is refused;
            // isFile() also turns away folders and missing files.
            if (!file.isAbsolute() || !file.isFile()) {
                result(badArgument(QStringLiteral("No such file")));
                return;
            }
            // fromLocalFile keeps characters such as # or ? in the file name, where parsing the
            // path as a URL would split there. The answer carries openUrl's true or false, so a
            // failed launch is still a success result.
            result(MethodResult::success(QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))));
        });
}

void DesktopServices::registerPackageInfo(ServiceRegistrar& registrar)
{
    MethodChannel(registrar.messenger, QStringLiteral("package_info"))
        .setMethodCallHandler([](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != QLatin1String("getAll")) {
                result(MethodResult::notImplemented());
                return;
            }
            const QString version = QCoreApplication::applicationVersion();
            // The build number is the last dot-separated part of the version: "1.4.12" gives "12",
            // and a version without dots is given whole.
            result(MethodResult::success(QVariantMap {
                {QStringLiteral("appName"), QCoreApplication::applicationName()},
                {QStringLiteral("packageName"), QCoreApplication::organizationDomain()},
                {QStringLiteral("version"), version},
                {QStringLiteral("buildNumber"), version.section(QLatin1Char('.'), -1)},
            }));
        });
}

void DesktopServices::registerStandardFolders(ServiceRegistrar& registrar)
{
    MethodChannel(registrar.messenger, QStringLiteral("standard_folders"))
        .setMethodCallHandler([](const MethodCall& call, const MethodChannel::ResultSink& result) {
            static const QHash<QString, QStandardPaths::StandardLocation> locations {
                {QStringLiteral("documents"), QStandardPaths::DocumentsLocation},
                {QStringLiteral("applicationSupport"), QStandardPaths::AppDataLocation},
                {QStringLiteral("temporary"), QStandardPaths::TempLocation},
                {QStringLiteral("downloads"), QStandardPaths::DownloadLocation},
            };
            // The method name itself is the key, so another folder takes just a new table entry.
            const auto location = locations.constFind(call.method);
            if (location == locations.cend()) {
                result(MethodResult::notImplemented());
                return;
            }
            result(MethodResult::success(QStandardPaths::writableLocation(*location)));
        });
}

void DesktopServices::registerUrlOpener(ServiceRegistrar& registrar)
{
    MethodChannel(registrar.messenger, QStringLiteral("url_opener"))
        .setMethodCallHandler([](const MethodCall& call, const MethodChannel::ResultSink& result) {
            if (call.method != QLatin1String("launch")) {
                result(MethodResult::notImplemented());
                return;
            }
            const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            // An allow-list: file:, mailto: or a program's own scheme does not reach openUrl,
            // which would pass it to whatever handles it on the desktop.
            if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
                result(badArgument(QStringLiteral("Only web addresses are opened")));
                return;
            }
            result(MethodResult::success(QDesktopServices::openUrl(url)));
        });
}
