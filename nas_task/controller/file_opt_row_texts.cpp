/*
 * Turns one polled operation record into the texts, icon and flags of its list row. Nothing is
 * kept between calls, so callers may use the functions in any order. The record's type string
 * picks the wording and what the row offers, firstPath feeds icon, name and tooltip, and finished
 * chooses between the running and the done wording.
 */
#include "nas_task/controller/file_opt_row_texts.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/struct/format_status.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_row_texts.h"

#include <algorithm>
#include <exception>

namespace file_opt_rows {

namespace {

QString type(const SdkFormattingInfo& task)
{
    return task.type();
}

QString withoutLeadingSlash(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

double rateKilo(const SdkFormattingInfo& task)
{
    // If reading the rate throws, it counts as 0, which rateText then shows as an empty text.
    try {
        return task.getDouble("byteRateKilo");
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace

std::optional<QString> firstPath(const SdkFormattingInfo& task)
{
    const QStringList paths = task.pathL();
    if (!paths.isEmpty()) {
        return paths.front();
    }
    // An unpack record without a path list falls back to its single path; other types yield
    // nothing, so callers must handle the empty optional.
    if (isUnzip(task)) {
        return task.path();
    }
    return std::nullopt;
}

QString icon(const SdkFormattingInfo& task)
{
    const QString path = firstPath(task).value_or(QString());
    const QString extension = task_rows::extensionOf(path);
    const QString named = extension.isEmpty() ? QStringLiteral("unknown") : path;
    const QString fileIcon = task_rows::fileTypeIcon(named);
    if (task.pathL().isEmpty()) {
        return fileIcon;
    }
    // Whether a path is a folder is judged from its name alone: no extension, or one that only
    // gets the default icon, counts as a folder.
    return !extension.isEmpty() && fileIcon != task_rows::defaultFileIcon ? fileIcon : task_rows::folderIcon;
}

QString name(const SdkFormattingInfo& task)
{
    const std::optional<QString> path = firstPath(task);
    if (!path) {
        return {};
    }
    const QString shown = withoutLeadingSlash(*path);
    // With a first path of /docs/a.txt and total_num 3, the text below gets docs/a.txt as num,
    // which here carries a name and not a count.
    if (isUnzip(task) || task.getInt("total_num") <= 1) {
        return shown;
    }
    return nas_file_manager::t().task().otherFiles({.num = shown});
}

QString tooltip(const SdkFormattingInfo& task)
{
    return withoutLeadingSlash(firstPath(task).value_or(QString()));
}

bool failed(const SdkFormattingInfo& task)
{
    return !task.getBool("status");
}

bool finished(const SdkFormattingInfo& task)
{
    return formatStatusFrom(task.getString("action")) == FormatStatus::finished;
}

bool isUnzip(const SdkFormattingInfo& task)
{
    return type(task) == QLatin1String("UNZIP");
}

bool showsRate(const SdkFormattingInfo& task)
{
    return type(task) != QLatin1String("RM");
}

bool showsStop(const SdkFormattingInfo& task)
{
    return !isUnzip(task);
}

int progress(const SdkFormattingInfo& task)
{
    // Clamping before the cast keeps a value beyond the range of int from wrapping: 130 gives 100
    // and -5 gives 0.
    return static_cast<int>(std::clamp<qint64>(task.getInt("progress"), 0, 100));
}

QString rateText(const SdkFormattingInfo& task)
{
    return TaskFileOptSdk::formatBytes(rateKilo(task));
}

QString operationName(const SdkFormattingInfo& task)
{
    const auto& t = nas_file_manager::t();
    const bool done = finished(task);
    const QString kind = type(task);
    if (kind == QLatin1String("MOVE")) {
        return done ? t.file().successfulMove() : t.task().moving();
    }
    if (kind == QLatin1String("COPY")) {
        return done ? t.file().copySuccess() : t.task().copying();
    }
    if (kind == QLatin1String("RM")) {
        return done ? t.lately().successfullyDeleted() : t.task().deleting();
    }
    if (kind == QLatin1String("UNZIP")) {
        return done ? t.mine().decompressionSuccess() : t.task().extracting();
    }
    return t.mine().completed();
}

QString countText(const SdkFormattingInfo& task)
{
    const auto& mine = nas_file_manager::t().mine();
    const QString kind = type(task);
    const qint64 finishedFiles = task.getInt("finish_num");
    if (kind == QLatin1String("MOVE")) {
        return mine.completeFiles({.num = QString::number(finishedFiles)});
    }
    if (kind == QLatin1String("RM")) {
        return mine.deletingFiles({.num = QString::number(finishedFiles)});
    }
    if (kind == QLatin1String("UNZIP")) {
        return mine.remainingFiles({.num = QString::number(1)});
    }
    // COPY ends up here: total_num 5 with finish_num 3 shows 2 remaining.
    return mine.remainingFiles({.num = QString::number(task.getInt("total_num") - finishedFiles)});
}

} // namespace file_opt_rows
