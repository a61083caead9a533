/*
 * Opens addresses and files through one path: links and files both go through openUrl, and each
 * adds its own answer to a refusal. A replaced opener therefore sees files too, as file URLs.
 */
#include "app/util/system_open.h"

#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>

namespace {
SystemOpen::UrlOpener& urlOpener()
{
    static SystemOpen::UrlOpener opener;
    return opener;
}
SystemOpen::FileFallback& fileFallback()
{
    static SystemOpen::FileFallback fallback;
    return fallback;
}
} // namespace

namespace SystemOpen {

bool openUrl(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty()) {
        return false;
    }
    if (urlOpener()) {
        return urlOpener()(url);
    }
    return QDesktopServices::openUrl(url);
}

bool openLink(const QUrl& url)
{
    if (openUrl(url)) {
        return true;
    }
    showQueuedToast(nas_file_manager::t().main().linkOpenFailed());
    return false;
}

bool openFile(const QString& path)
{
    // Without this check the empty path would be refused by openUrl and then reach the fallback.
    if (path.isEmpty()) {
        return false;
    }
    if (openUrl(QUrl::fromLocalFile(path))) {
        return true;
    }
    if (fileFallback()) {
        return fileFallback()(path);
    }
    // True means that the process started, not that the file was opened.
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList {path});
}

void setUrlOpenerForTesting(UrlOpener opener) { urlOpener() = std::move(opener); }
void setFileFallbackForTesting(FileFallback fallback) { fileFallback() = std::move(fallback); }

} // namespace SystemOpen
