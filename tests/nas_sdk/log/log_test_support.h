#pragma once

#include "nas_sdk/log/log_impl.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace log_test {

// The whole content of a file; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a UTF-8 file, without their line feeds.
inline QStringList readLines(const QString& path)
{
    QString text = QString::fromUtf8(readAll(path));
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// Sets the file's last modification to `age` before now.
inline void ageFile(const QString& path, std::chrono::seconds age)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const auto when = QDateTime::currentDateTime().addSecs(-age.count());
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

constexpr std::chrono::seconds days(int count)
{
    return std::chrono::seconds {count * 86'400LL};
}

// Points the log tree at a temporary folder for the duration of one test; between tests it
// points at a temporary folder of the whole run, never at the real documents folder.
class TemporaryLogRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        LogImpl::setRootForTesting(root.path());
    }
    void TearDown() override { LogImpl::setRootForTesting(runRoot().path()); }

    QString treePath() const { return root.filePath(QStringLiteral("log/brontal")); }
    QString workerFolder(const QString& folderName) const { return QDir(treePath()).filePath(folderName); }
    QString latestOf(const QString& folderName) const { return QDir(workerFolder(folderName)).filePath(QStringLiteral("latest.log")); }

    static QTemporaryDir& runRoot()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QTemporaryDir root;
};

} // namespace log_test
