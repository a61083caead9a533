#include "host/channel/binary_messenger.h"
#include "host/host_window.h"
#include "host/platform/service_registry.h"
#include "host/platform/single_instance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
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

// Runs this test program again as the second process of `name`, with `filter`; its exit code.
int runSecondProcess(const QString& name, const QString& filter)
{
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(forwardNameVariable), name);
    second.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&second, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A second process that hangs fails the test instead of holding it.
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    loop.exec();
    return second.exitCode();
}

TEST(SingleInstanceSecondProcess, KnocksWithoutALink)
{
    if (!qEnvironmentVariableIsSet(forwardNameVariable)) {
        GTEST_SKIP() << "runs only as the second process of the knocking test";
    }
    const SingleInstance second(qEnvironmentVariable(forwardNameVariable));
    ASSERT_TRUE(second.forwardToRunning({}));
}

TEST(SingleInstanceTest, ASecondProcessHandsItsLinkToTheRunningOne)
{
    const QString name = QStringLiteral("nas-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QList<QUrl> received;
    int knocks = 0;
    QObject::connect(&first, &SingleInstance::linkReceived, [&received](const QUrl& url) { received << url; });
    QObject::connect(&first, &SingleInstance::knocked, [&knocks] { ++knocks; });

    EXPECT_EQ(runSecondProcess(name, QStringLiteral("SingleInstanceSecondProcess.ForwardsItsLink")), 0);
    // The last bytes may still wait in the socket after the process ended.
    for (int i = 0; i < 20 && received.isEmpty(); ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), QUrl(QStringLiteral("tarveloobrix://cloud/callback?code=42")));
    EXPECT_EQ(knocks, 1);
}

TEST(SingleInstanceTest, ASecondStartWithoutALinkStillKnocks)
{
    const QString name = QStringLiteral("nas-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    int knocks = 0;
    QList<QUrl> received;
    QObject::connect(&first, &SingleInstance::knocked, [&knocks] { ++knocks; });
    QObject::connect(&first, &SingleInstance::linkReceived, [&received](const QUrl& url) { received << url; });

    EXPECT_EQ(runSecondProcess(name, QStringLiteral("SingleInstanceSecondProcess.KnocksWithoutALink")), 0);
    for (int i = 0; i < 20 && knocks == 0; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(knocks, 1);
    EXPECT_TRUE(received.isEmpty());
}

TEST(SingleInstanceTest, AKnockBringsTheHandedOverWindowToTheFront)
{
    const QString name = QStringLiteral("nas-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    HostWindow window(false);
    BinaryMessenger messenger;
    ServiceRegistrar registrar {messenger, window, &first};
    registerPlatformServices(registrar);
    window.showSplashScreen();
    window.transitionToMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isHandedOver(); }, 5000));
    window.showMinimized();
    QCoreApplication::processEvents();

    EXPECT_EQ(runSecondProcess(name, QStringLiteral("SingleInstanceSecondProcess.KnocksWithoutALink")), 0);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isMinimized(); }, 5000));
    EXPECT_TRUE(window.isVisible());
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
