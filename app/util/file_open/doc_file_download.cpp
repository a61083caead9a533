/*
 * Brings a device file to the local disk once and hands it to the desktop. localCopyPath derives a
 * path from the entry's fields; isDocExists only tests that path, while downloadDoc fills it when
 * no copy is there, so both agree on which copy belongs to an entry. downloadDoc then asks before
 * opening a program file and reports how it ended as an Outcome. Running downloads are counted in
 * one shared counter, which isIdle reads.
 */
#include "app/util/file_open/doc_file_download.h"

#include "app/startup/download_folder.h"
#include "app/util/system_open.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace {
// Suffixes of files that run something when the desktop opens them.
const QStringList& launcherSuffixes()
{
    static const QStringList suffixes {QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("zsh"), QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("fish"),
        QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("appimage"), QStringLiteral("exe"), QStringLiteral("msi"),
        QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"), QStringLiteral("jar"),
        QStringLiteral("command"), QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("flatpakref")};
    return suffixes;
}

QString copyKey(const OpenableFile& file)
{
    // The line feeds keep neighbouring fields apart: without them, owner "a1" with path "/x" and
    // owner "a" with path "1/x" would give the same key. A changed size or modify time changes the
    // key, so an edited device file gets a new copy instead of opening the old one.
    const QString key = file.uname + QLatin1Char('\n') + file.absolutePath + QLatin1Char('\n')
        + QString::number(file.size) + QLatin1Char('\n') + file.modifyTime;
    // The first 32 hex digits hold 128 bits of the hash, enough to tell files apart while keeping
    // the folder name short.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

ActivityCounter& downloads()
{
    static ActivityCounter counter;
    return counter;
}

// A copy is a regular file of that name; a link there is never followed (it is replaced by the
// next download).
bool isCopy(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

bool isInside(const QString& folder, const QString& path)
{
    // The closing slash makes this a test for whole path components: with the folder "/home/u/dl",
    // the path "/home/u/dl2/x" does not count as inside.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(root);
}
} // namespace

bool DocFileDownload::isIdle() { return downloads().isIdle(); }

bool DocFileDownload::isSafeName(const QString& name)
{
    // The name is joined to the copy's folder unchanged, so a separator or ".." would lead the
    // path out of that folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

std::optional<QString> DocFileDownload::localCopyPath(const QString& folder, const OpenableFile& file)
{
    if (folder.isEmpty() || !isSafeName(file.fileName)) {
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(copyKey(file) + QLatin1Char('/') + file.fileName);
    if (!isInside(folder, path)) {
        return std::nullopt;
    }
    return path;
}

bool DocFileDownload::isLauncher(const QString& localPath)
{
    const QFileInfo info(localPath);
    // suffix() takes what follows the last point, so "setup.tar.SH" is matched as "sh". The
    // execute permission catches programs with other suffixes or none, but only once the file
    // exists locally.
    return launcherSuffixes().contains(info.suffix().toLower()) || (info.exists() && info.isExecutable());
}

QCoro::Task<std::optional<QString>> DocFileDownload::downloadFolder()
{
    if (!nas_app::LocalStorage::downloadDirectory()) {
        auto preparing = nas_app::LocalStorage::init();
        co_await std::move(preparing);
    }
    // Read again after init(), since the set-up can end without a folder; callers then get nullopt
    // and must handle it.
    std::optional<QString> folder = nas_app::LocalStorage::downloadDirectory();
    co_return folder;
}

QCoro::Task<bool> DocFileDownload::isDocExists(OpenableFile file)
{
    auto finding = downloadFolder();
    const std::optional<QString> folder = co_await std::move(finding);
    if (!folder) {
        co_return false;
    }
    const auto path = localCopyPath(*folder, file);
    co_return path.has_value() && isCopy(*path);
}

QCoro::Task<DocFileDownload::Outcome> DocFileDownload::downloadDoc(QString devicePath, OpenableFile file)
{
    auto finding = downloadFolder();
    const std::optional<QString> folder = co_await std::move(finding);
    const auto target = folder ? localCopyPath(*folder, file) : std::nullopt;
    if (!target) {
        Log::e(QStringLiteral("document open: no usable local path for ") + file.fileName);
        co_return Outcome::unusableName;
    }
    // An existing copy is opened without asking the device, because its key already covers the
    // size and modify time.
    if (!isCopy(*target)) {
        // The ticket lasts until the end of this block, also on failure, so isIdle() does not wait
        // for the confirmation or the opening below.
        const ActivityCounter::Ticket busy = downloads().enter();
        // Written owner read and write only: a downloaded file never becomes a program.
        auto fetching = NasFS::downloadDocFile(nullptr, *target, devicePath);
        const auto fetched = co_await std::move(fetching);
        if (!fetched.ok()) {
            Log::e(QStringLiteral("document open: the download failed: ") + fetched.error().toString());
            co_return Outcome::downloadFailed;
        }
    }
    // Tested after the download, as the permission check needs the file on disk.
    if (isLauncher(*target)) {
        const auto& main = nas_file_manager::t().main();
        auto asking = DialogUtil::showCommonNormalDialog(main.openLauncherTitle(), main.openLauncherContent({file.fileName}));
        const std::optional<bool> answer = co_await std::move(asking);
        // A dialog closed without an answer counts as a refusal; the copy stays for the next
        // attempt.
        if (answer != std::optional<bool>(true)) {
            co_return Outcome::notConfirmed;
        }
    }
    if (!SystemOpen::openFile(*target)) {
        Log::e(QStringLiteral("document open: the desktop could not open ") + file.fileName);
        co_return Outcome::openFailed;
    }
    co_return Outcome::opened;
}
