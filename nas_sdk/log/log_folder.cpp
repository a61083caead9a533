/*
 * Builds the names used in the log tree, recognises them again and creates the folders.
 * rotatedLogFileName() and isLogFileName() must keep to one format: the cleaning passes over a
 * rotated file whose name the pattern does not match.
 */
#include "nas_sdk/log/log_folder.h"

#include "nas_sdk/util/uuid.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString logTreePath(const QString& documentsFolder)
{
    return QDir(documentsFolder).filePath(QStringLiteral("log/brontal"));
}

QString logFolderNameOf(const QString& workerName)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString folderName;
    folderName.reserve(workerName.size());
    for (const QChar character : workerName) {
        if (!forbidden.contains(character) && character.category() != QChar::Other_Control) {
            folderName.append(character);
        }
    }
    // Tested after the filtering, since "/.." only becomes ".." there; as a folder name it would
    // lead out of the worker's place in the tree.
    if (folderName == QStringLiteral(".") || folderName == QStringLiteral("..")) {
        return {};
    }
    return folderName;
}

QString startFolderName(bool isUiWorker)
{
    return (isUiWorker ? QStringLiteral("ui-") : QStringLiteral("worker-")) + Uuid::v1();
}

QString rotatedLogFileName(const QDateTime& rotatedAt)
{
    return rotatedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz")) + QStringLiteral(".log");
}

bool isLogFileName(const QString& fileName)
{
    // Compiled once per thread and shared with no other.
    thread_local const QRegularExpression rotatedName(QStringLiteral(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{3}\.log$)"));
    return fileName == latestLogFileName() || rotatedName.match(fileName).hasMatch();
}

bool makeOwnerOnlyFolders(const QString& folder)
{
    QStringList missing;
    QFileInfo info(QDir::cleanPath(folder));
    while (!info.exists()) {
        // Walks up to the nearest existing folder, putting parents in front: with only /a present,
        // /a/b/c gives /a/b, then /a/b/c.
        missing.prepend(info.absoluteFilePath());
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) {
            break;
        }
        info = QFileInfo(parent);
    }
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& path : missing) {
        // A failed mkdir() is fine when the folder is there by now, as when another worker made it
        // meanwhile.
        if (!QDir().mkdir(path, ownerOnly) && !QFileInfo(path).isDir()) {
            return false;
        }
    }
    // A plain file at this path skips the loop above and gives false here.
    return QFileInfo(folder).isDir();
}
