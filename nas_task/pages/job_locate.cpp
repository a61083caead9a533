/*
 * Works out the folder of a finished transfer and shows it, by a route push for an upload and
 * through a folder opener for other jobs. The opener is one replaceable function shared by the
 * whole process, with the desktop service as fallback.
 */
#include "nas_task/pages/job_locate.h"

#include "nas_router/router.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace job_locate {

namespace {

FolderOpener& opener()
{
    // Created empty on first use; putting an empty function back restores the desktop service.
    static FolderOpener current;
    return current;
}

bool openFolder(const QUrl& url)
{
    if (opener()) {
        return opener()(url);
    }
    return QDesktopServices::openUrl(url);
}

// The router that holds the task page (the home window's), above the page's own.
Router* outerRouter(const QWidget* context)
{
    Router* inner = Router::of(context);
    if (inner == nullptr) {
        return nullptr;
    }
    // The search starts again from the parent of the inner router, because starting at the router
    // itself could find the same one.
    Router* outer = Router::of(inner->parentWidget());
    return outer;
}

} // namespace

QString placeOf(const JobDetail& job)
{
    const QString destination = job.dst();
    if (!job.isFile()) {
        return destination;
    }
    const QString normal = QDir::fromNativeSeparators(destination);
    const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return {};
    }
    return slash == 0 ? QStringLiteral("/") : normal.left(slash);
}

void locate(const JobDetail& job, const QWidget* context)
{
    const QString place = placeOf(job);
    if (job.task.action == JobAction::upload) {
        // Without an outer router the press has no effect.
        if (Router* router = outerRouter(context)) {
            router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), place}});
        }
        return;
    }
    // The folder may have been moved or deleted since the transfer. An empty place, a missing
    // folder and a refusal by the opener all end in the same toast.
    const bool exists = !place.isEmpty() && QFileInfo(place).isDir();
    if (!exists || !openFolder(QUrl::fromLocalFile(place))) {
        showQueuedToast(nas_file_manager::t().file().checkLocalFileExists());
    }
}

void setFolderOpener(FolderOpener replacement)
{
    opener() = std::move(replacement);
}

} // namespace job_locate
