#include "host/platform/single_instance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <chrono>

#include <gtest/gtest.h>

namespace {

const char* const forwardNameVariable = "NAS_TEST_FORWARD_TO";

// Run by the test below as the second process: forwards its link to the first and ends.
TEST(SingleInstanceSecondProcess, ForwardsItsLink)
{
    if (!qEnvironmentVariableIsSet(forwardNameVariable)) {
        GTEST_SKIP() << "runs only as the second process of the forwarding test";
    }
    const SingleInstance second(qEnvironmentVariable(forwardNameVariable));
    ASSERT_TRUE(second.forwardToRunning({QUrl(QStringLiteral("tarveloobrix://cloud/callback?code=42"))}));
}

TEST(SingleInstanceTest, ASecondProcessHandsItsLinkToTheRunningOne)
{
    const QString name = QStringLiteral("nas-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QList<QUrl> received;
    QObject::connect(&first, &SingleInstance::linkReceived, [&received](const QUrl& url) { received << url; });

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(forwardNameVariable), name);
    second.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&second, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A second process that hangs fails the test instead of holding it.
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceSecondProcess.*")});
    loop.exec();
    // The last bytes may still wait in the socket after the process ended.
    for (int i = 0; i < 20 && received.isEmpty(); ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), QUrl(QStringLiteral("tarveloobrix://cloud/callback?code=42")));
}

TEST(SingleInstanceTest, WithoutARunningInstanceNothingIsForwarded)
{
    const SingleInstance lonely(QStringLiteral("nas-test-none-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_FALSE(lonely.forwardToRunning({}));
}

TEST(SingleInstanceTest, OnlyLinksOfOurSchemeAreTaken)
{
    const QList<QUrl> links = SingleInstance::linksIn({QStringLiteral("--verbose"), QStringLiteral("tarveloobrix://a"),
        QStringLiteral("https://example.invalid/"), QStringLiteral("tarveloobrix://") + QString(5000, QLatin1Char('a'))});
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first(), QUrl(QStringLiteral("tarveloobrix://a")));
}

TEST(DesktopFileTest, TheDesktopEntryIsValid)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    QProcess check;
    check.start(validator, {QStringLiteral(NAS_DESKTOP_FILE)});
    QEventLoop loop;
    QObject::connect(&check, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

} // namespace
