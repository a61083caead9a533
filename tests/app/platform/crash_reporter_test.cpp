/*
 * Checks both halves of crash reporting: a fatal signal leaves a report on disk, and a waiting
 * report is posted to an endpoint and then deleted. The sending tests run in this process, with a
 * loopback server on the same event loop as the reporter, so they have to keep that loop turning.
 * The signal tests crash a child process, and the parent then reads the file the child left. The
 * reporter is one shared instance, so each test hands it its own path and URL.
 */
#include "app/platform/crash_reporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <limits>

#include <unistd.h>

namespace {

void writeReport(const QString& path)
{
    // The file is flushed and closed when this local goes out of scope, before the caller hands
    // the path to the reporter.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CrashReporter::reportFor(SIGSEGV, 1700000000));
}

// A loopback endpoint that answers every request with 200 and keeps what it got.
struct ReportEndpoint {
    QTcpServer server;
    QByteArray received;

    ReportEndpoint()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                received += socket->readAll();
                // A request may arrive in several pieces, so the answer waits for the text of a
                // SIGSEGV report, 11 being that signal's number on Linux. Replying earlier could
                // close the connection halfway through the body.
                if (received.contains("signal 11")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                }
            });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/1/store/").arg(server.serverPort())); }
};

TEST(CrashReporterTest, AWaitingReportGoesToTheConfiguredEndpointAndIsRemoved)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("crash_report.txt"));
    writeReport(path);
    ReportEndpoint endpoint;
    QEventLoop loop;
    bool delivered = false;
    // With the loop as context object the connection ends with this test, so the shared reporter
    // keeps no callback into its locals.
    QObject::connect(&CrashReporter::instance(), &CrashReporter::reportSent, &loop, [&](bool ok) {
        delivered = ok;
        loop.quit();
    });
    CrashReporter::instance().sendWaitingReport(endpoint.url(), path);
    loop.exec();
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(endpoint.received.startsWith("POST /api/1/store/"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CrashReporterTest, WithoutAnEndpointTheReportStaysAndNothingIsSent)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("crash_report.txt"));
    writeReport(path);
    ReportEndpoint endpoint;
    CrashReporter::instance().sendWaitingReport(QUrl(), path);
    // Sending would be asynchronous, so a few turns of the event loop give a wrongly started
    // request the chance to reach the endpoint.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(endpoint.received.isEmpty());
}

TEST(CrashReporterDeathTest, AFatalSignalWritesTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs this body again from its start: the path must be the same there.
    const QString path = QDir::temp().filePath(QStringLiteral("nas-crash-report-test-%1.txt").arg(::getuid()));
    // Removes what an earlier run left, so that a report found below must come from this crash.
    QFile::remove(path);
    EXPECT_EXIT(
        {
            CrashReporter::instance().start(QUrl(), path);
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    QFile report(path);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().startsWith("signal " + QByteArray::number(SIGABRT) + " at "));
    report.close();
    QFile::remove(path);
}

} // namespace

namespace {

// Recurses until the stack runs out; the bound is never reached.
int overflowStack(long depth, volatile char* previous)
{
    // The volatile writes cannot be dropped, so each call takes at least 1 KiB: an 8 MiB stack is
    // gone in fewer than 8,192 calls.
    volatile char frame[1024];
    frame[0] = previous != nullptr ? previous[0] : 1;
    frame[1023] = frame[0];
    if (depth == std::numeric_limits<long>::max()) {
        return frame[0];
    }
    // Reading the frame after the call returns keeps this from being a tail call, which could be
    // turned into a loop that never uses up the stack.
    return overflowStack(depth + 1, frame) + frame[1023];
}

TEST(CrashReporterDeathTest, AStackOverflowWritesTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = QDir::temp().filePath(QStringLiteral("nas-crash-overflow-test-%1.txt").arg(::getuid()));
    QFile::remove(path);
    // If the recursion ever returned, _Exit would end the child normally and fail the test. The
    // predicate also requires that the signal still kills the process once the report is written.
    EXPECT_EXIT(
        {
            CrashReporter::instance().start(QUrl(), path);
            std::_Exit(overflowStack(0, nullptr));
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    QFile report(path);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().startsWith("signal " + QByteArray::number(SIGSEGV) + " at "));
    report.close();
    QFile::remove(path);
}

} // namespace
