/*
 * Derives the texts and icon names of a transfer row from a job's numbers, status, action and file
 * name. Nothing is stored apart from a constant icon table, and the translated words are fetched
 * on each call. The status line is built from the progress helpers, the completion line from the
 * date helper, and the row icon from the name's extension. The optional results tell the caller to
 * leave a line out.
 */
#include "nas_task/controller/task_row_texts.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/controller/task_error_description.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/time_left.h"

#include <QHash>

namespace task_rows {

double progressOf(qint64 done, qint64 size, RowKind kind)
{
    // The size check keeps the division away from zero for both kinds. 512 done of 2048 gives
    // 0.25; a size of 0 gives 0.0.
    const bool readable = kind == RowKind::task ? (done > 0 && size > 0) : size > 0;
    return readable ? static_cast<double>(done) / static_cast<double>(size) : 0.0;
}

QString percentText(double progress)
{
    // An exact comparison is enough, because equal done and size divide to exactly 1.0. A progress
    // of 0.452 takes the other path and reads "45.20".
    if (progress == 1.0) {
        return QStringLiteral("100");
    }
    return QString::number(progress * 100.0, 'f', 2);
}

QString statusText(const JobDetail& job, RowKind kind)
{
    const auto& t = nas_file_manager::t();
    QString word;
    // Only a task row gets the cancelled word; a cancelled entry of a folder task keeps the word
    // of its direction.
    if (kind == RowKind::task && job.rStatus() == TaskletStatus::cancel) {
        word = t.task().cancelled();
    } else if (job.task.action == JobAction::download) {
        word = t.mine().downloaded();
    } else {
        word = t.common().alreadyUploaded();
    }
    const double progress = progressOf(job.job.done, job.job.size, kind);
    return word + QLatin1Char(' ') + percentText(progress) + QLatin1Char('%');
}

QString sizeText(qint64 done, qint64 size)
{
    return filesize(done) + QLatin1Char('/') + filesize(size);
}

bool isFinished(TaskletStatus status)
{
    return status == TaskletStatus::cancel || status == TaskletStatus::complete;
}

std::optional<SpeedLine> speedLineOf(const JobDetail& job)
{
    if (!isActive(job.rStatus())) {
        return std::nullopt;
    }
    const qint64 speed = job.job.speed;
    SpeedLine line {filesize(speed) + QStringLiteral("/s"), {}};
    // Below one byte a second there is no estimate, so the remaining text stays empty while the
    // speed is still shown.
    if (speed >= 1) {
        line.remaining = nas_file_manager::t().task().remaining(
            {.time = timeLeft(job.job.size - job.job.done, speed)});
    }
    return line;
}

QString completionIcon(const JobDetail& job)
{
    return job.task.action == JobAction::download ? QStringLiteral("task/icon_task_downloaded")
                                                  : QStringLiteral("task/icon_task_upload");
}

QString dateText(const QDateTime& time)
{
    // Converts to local time before taking the date, since near midnight the local day can differ
    // from the stored one.
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString completionText(const JobDetail& job)
{
    const auto& t = nas_file_manager::t();
    QString word;
    // Here cancellation counts for any job, without the row kind that the status line looks at.
    if (job.rStatus() == TaskletStatus::cancel) {
        word = t.task().cancelled();
    } else if (job.task.action == JobAction::download) {
        word = t.mine().downloaded();
    } else {
        word = t.common().alreadyUploaded();
    }
    // The leading blank separates the text from the icon in front of it.
    return QLatin1Char(' ') + dateText(job.job.updateTs) + QLatin1Char(' ') + word;
}

std::optional<QString> errorLineOf(const JobDetail& job)
{
    const TaskError error = job.error();
    // Both conditions matter: a pause without an error is no failure, and an error still recorded
    // on a job in another status is not shown.
    if (job.rStatus() != TaskletStatus::pause || error == TaskError::none) {
        return std::nullopt;
    }
    return TaskErrorDescription::description(error);
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A trailing dot counts as no extension. "a.tar.gz" gives "gz", "name." gives an empty text,
    // and ".profile" gives "profile" because a leading dot is treated like any other.
    if (dot < 0 || dot + 1 >= name.size()) {
        return {};
    }
    return name.mid(dot + 1);
}

QString fileTypeIcon(const QString& name)
{
    // Built once, on the first call. Keys must be lower case, because the extension is lowered
    // before the lookup: "PHOTO.JPG" finds "jpg". Unlisted or missing extensions get the default
    // icon.
    static const QHash<QString, QString> icons {
        {QStringLiteral("jpg"), QStringLiteral("filelogo/icon_image")},
        {QStringLiteral("jpeg"), QStringLiteral("filelogo/icon_image")},
        {QStringLiteral("png"), QStringLiteral("filelogo/icon_image")},
        {QStringLiteral("gif"), QStringLiteral("filelogo/icon_image")},
        {QStringLiteral("heic"), QStringLiteral("filelogo/icon_image")},
        {QStringLiteral("mp4"), QStringLiteral("filelogo/icon_video")},
        {QStringLiteral("mov"), QStringLiteral("filelogo/icon_video")},
        {QStringLiteral("mkv"), QStringLiteral("filelogo/icon_video")},
        {QStringLiteral("avi"), QStringLiteral("filelogo/icon_video")},
        {QStringLiteral("mp3"), QStringLiteral("filelogo/icon_mp3")},
        {QStringLiteral("flac"), QStringLiteral("filelogo/icon_flac")},
        {QStringLiteral("pdf"), QStringLiteral("filelogo/icon_pdf")},
        {QStringLiteral("doc"), QStringLiteral("filelogo/icon_doc")},
        {QStringLiteral("docx"), QStringLiteral("filelogo/icon_docx")},
        {QStringLiteral("zip"), QStringLiteral("filelogo/icon_zip")},
    };
    return icons.value(extensionOf(name).toLower(), defaultFileIcon);
}

QString rowIcon(bool isFile, const QString& name)
{
    return isFile ? fileTypeIcon(name) : folderIcon;
}

} // namespace task_rows
