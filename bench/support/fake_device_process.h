#pragma once

// The fake device program as a child process of a benchmark, and what it prints of itself.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace bench {

struct FakeDeviceProcess {
    QProcess process;
    QString address;
    QString uploadUrl;
    QString sessionId;
    QString serial;

    // Starts `program` serving `folder` on free ports and reads its addresses; false when it
    // did not come up within 20 s.
    bool start(const QString& program, const QString& folder)
    {
        process.start(program, {folder, QStringLiteral("--port"), QStringLiteral("0")});
        if (!process.waitForStarted()) {
            return false;
        }
        QString out;
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!deadline.hasExpired() && !out.contains(QLatin1String("device serial:"))) {
            process.waitForReadyRead(200);
            out += QString::fromUtf8(process.readAllStandardOutput());
        }
        address = valueAfter(out, QStringLiteral("address:"));
        uploadUrl = valueAfter(out, QStringLiteral("upload stream:"));
        sessionId = valueAfter(out, QStringLiteral("session id:"));
        serial = valueAfter(out, QStringLiteral("device serial:"));
        return !uploadUrl.isEmpty();
    }

private:
    static QString valueAfter(const QString& text, const QString& label)
    {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(label)) {
                return line.mid(label.size()).trimmed();
            }
        }
        return {};
    }
};

} // namespace bench
