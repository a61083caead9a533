/*
 * Derives what the lists show of a task and which device folders they may open or delete, from the
 * task's fields alone. The path rules share one approach: find a download folder as a whole
 * segment in a path, split what follows it, and use the first entry below. Names that go into a
 * removal path must pass isSegment(), and a removal also needs the task's dir to end in a download
 * folder. Nothing is stored between calls.
 */
#include "app/pages/download/aria2_rules.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QStringList>

#include <algorithm>

namespace aria2 {

namespace {

// Where a path passes through a download folder as a whole segment: the folder and the rest of
// the path after it (starting with "/").
struct ThroughFolder {
    QString folder;
    QString rest;
};

// The folder starts with "/" and the marker ends with one, so "/Downloads/a" does not match
// "/Download". For "/home/u/Download/a/b.mkv" the match is at 7 and the rest is "/a/b.mkv".
std::optional<ThroughFolder> throughFolder(const QString& path, const QString& folder)
{
    const QString marker = folder + QLatin1Char('/');
    const qsizetype at = path.indexOf(marker);
    if (at < 0) {
        return std::nullopt;
    }
    return ThroughFolder {folder, path.mid(at + folder.size())};
}

// The first of the two folders that the path passes through, in the order given.
std::optional<ThroughFolder> throughEither(const QString& path, const QString& first, const QString& second)
{
    if (auto found = throughFolder(path, first)) {
        return found;
    }
    return throughFolder(path, second);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Looks only in the file name, so a dot in a folder name does not count. The dot is kept:
// "a.tar.gz" gives ".gz".
QString extensionOf(const QString& path)
{
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool isDownloadFolder(const QString& folder)
{
    return folder == downloadFolderZh || folder == downloadFolderEn;
}

// The folder part of `dir`: from its last "/" to the end ("" when it has none).
QString lastFolderOf(const QString& dir)
{
    // "/home/u/Download" gives "/Download", while a trailing slash leaves just "/", which is no
    // download folder.
    const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : dir.mid(slash);
}

bool hasDotSegment(const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        if (piece == QLatin1String(".") || piece == QLatin1String("..")) {
            return true;
        }
    }
    return false;
}

RemovePath refused()
{
    return RemovePath {RemovePath::Kind::refused, QString()};
}

RemovePath safe(QString path)
{
    return RemovePath {RemovePath::Kind::safe, std::move(path)};
}

} // namespace

double ratioOf(qint64 completed, qint64 total)
{
    if (completed <= 0 || total <= 0) {
        return 0.0;
    }
    if (completed >= total) {
        return 1.0;
    }
    return static_cast<double>(completed) / static_cast<double>(total);
}

int percentOf(qint64 completed, qint64 total)
{
    if (completed <= 0 || total <= 0) {
        return 0;
    }
    if (completed >= total) {
        return 100;
    }
    // Whole numbers first: a double loses the last digits of lengths near 2^63.
    const auto whole = static_cast<int>((static_cast<long double>(completed) * 100.0L) / static_cast<long double>(total));
    // Completed is below total here, so 100 is kept for finished lengths: 999 of 1000 gives 99.
    return std::clamp(whole, 0, 99);
}

QString percentText(const Aria2Task& task)
{
    return QString::number(percentOf(task.completedLength, task.totalLength)) + QLatin1Char('%');
}

bool isErrorStatus(const Aria2Task& task)
{
    if (task.status == QLatin1String("error")) {
        return true;
    }
    if (task.status == QLatin1String("complete")) {
        // The lengths must match exactly and be above 0, so "complete" with 0 of 0 counts as an
        // error.
        return !(task.totalLength > 0 && task.completedLength == task.totalLength);
    }
    return false;
}

QString getStatusName(const QString& status, const nas_file_manager::Translations& texts)
{
    if (status == QLatin1String("active")) {
        return texts.onlineDownload().underWay();
    }
    if (status == QLatin1String("complete")) {
        return texts.mine().completed();
    }
    if (status == QLatin1String("waiting")) {
        return texts.mine().waiting();
    }
    if (status == QLatin1String("paused")) {
        return texts.mine().paused();
    }
    return texts.mine().resourceError();
}

QString cut(const QString& text, qsizetype length)
{
    if (text.size() <= length) {
        return text;
    }
    // The dots come on top of the limit: 35 characters cut at 30 give 33.
    return text.left(length) + QStringLiteral("...");
}

QString getName(const Aria2Task& task, bool full)
{
    const qsizetype limit = full ? tooltipLength : rowNameLength;
    // A torrent's own name wins over anything taken from its file paths.
    if (!task.torrentName.isEmpty()) {
        return VisibleName::of(cut(task.torrentName, limit));
    }
    if (task.fileCount == 0) {
        return QString();
    }
    // A file in a folder below the download folder is named after that folder.
    if (const auto through = throughEither(task.firstPath, downloadFolderEn, downloadFolderZh)) {
        const QStringList pieces = through->rest.split(QLatin1Char('/'));
        // The rest starts with "/", so piece 0 is empty and three pieces mean a folder with
        // something in it. "/a/b.mkv" gives "a" plus ".mkv", so the row reads "a.mkv"; a file
        // directly in the download folder has two pieces and is named below.
        if (pieces.size() >= 3) {
            const QString candidate = pieces.at(1) + extensionOf(task.firstPath);
            if (!candidate.isEmpty()) {
                return VisibleName::of(cut(candidate, limit));
            }
        }
    }
    // Named after its last file; only the tooltip's bound applies.
    return VisibleName::of(cut(fileNameOf(task.lastPath), tooltipLength));
}

bool isSegment(QStringView name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        // A separator would let one name reach into another folder once it is joined to a path.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

RemovePath getRemovePath(const Aria2Task& task)
{
    const QString folder = lastFolderOf(task.dir);
    const bool dirIsDownloadFolder = isDownloadFolder(folder);
    if (!task.torrentName.isEmpty()) {
        // The name is joined to the folder as it stands, so ".." or "a/b" is refused rather than
        // shortened.
        if (!dirIsDownloadFolder || !isSegment(task.torrentName)) {
            return refused();
        }
        return safe(folder + QLatin1Char('/') + task.torrentName);
    }
    if (task.fileCount == 0 || task.firstPath.isEmpty()) {
        return RemovePath {};
    }
    if (task.firstPath.startsWith(QLatin1String("[METADATA]"))) {
        // Takes the text after the last "]", so "[METADATA]film" gives "film".
        const QString name = task.firstPath.mid(task.firstPath.lastIndexOf(QLatin1Char(']')) + 1);
        if (!dirIsDownloadFolder || !isSegment(name)) {
            return refused();
        }
        return safe(folder + QLatin1Char('/') + name);
    }
    const auto through = throughEither(task.firstPath, downloadFolderZh, downloadFolderEn);
    if (!through) {
        return RemovePath {};
    }
    const QStringList pieces = through->rest.split(QLatin1Char('/'));
    // An empty first entry would leave only the download folder itself as the path, so there is
    // nothing to remove.
    if (pieces.size() < 2 || pieces.at(1).isEmpty()) {
        return RemovePath {};
    }
    // All pieces are checked for dots, not just the one used: "/a/../b" is refused although "a"
    // alone would pass.
    if (!dirIsDownloadFolder || !isSegment(pieces.at(1)) || hasDotSegment(pieces)) {
        return refused();
    }
    return safe(through->folder + QLatin1Char('/') + pieces.at(1));
}

std::optional<QString> downloadFolderOf(const Aria2Task& task, const QString& uname)
{
    if (task.fileCount == 0) {
        return std::nullopt;
    }
    const QStringList dirPieces = task.dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The first segment equal to uname marks the home. With uname "u", "/home/u/Download" has it
    // at index 1 and leaves "/Download".
    const qsizetype home = uname.isEmpty() ? -1 : dirPieces.indexOf(uname);
    if (home >= 0) {
        const QStringList below = dirPieces.mid(home + 1);
        if (hasDotSegment(below)) {
            return QStringLiteral("/");
        }
        QString target = QLatin1Char('/') + below.join(QLatin1Char('/'));
        // A "single" torrent adds no folder of its own name, so its containing folder is opened.
        // Otherwise "Show" turns "/Download" into "/Download/Show".
        if (!task.torrentName.isEmpty() && task.torrentMode != QLatin1String("single") && isSegment(task.torrentName)) {
            // When dir ends at the home itself the target is already "/", and a second slash would
            // give "//Show".
            if (!target.endsWith(QLatin1Char('/'))) {
                target += QLatin1Char('/');
            }
            target += task.torrentName;
        }
        return target;
    }
    if (const auto through = throughEither(task.firstPath, downloadFolderEn, downloadFolderZh)) {
        const QStringList pieces = through->rest.split(QLatin1Char('/'));
        // Three pieces mean the entry is a folder; a file lying directly in the download folder
        // falls through to "/".
        if (pieces.size() >= 3 && isSegment(pieces.at(1))) {
            return through->folder + QLatin1Char('/') + pieces.at(1);
        }
    }
    return QStringLiteral("/");
}

} // namespace aria2
