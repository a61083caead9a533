/*
 * Runs a listening instance inside the test process and starts the same program again as a child,
 * to check what reaches the first over a local socket: one knock for a connection, plus the links
 * it brings. The child's own tests sit here too and skip themselves unless an environment variable
 * names the socket. Later tests drop the child and connect within the process, varying the
 * expected user id, the folder's mode or the number of links. The listener works from the event
 * loop, so a test has to run events before it looks at its counters. Two tests also register the
 * platform services, which carry knocks to the window and links to the application.
 */
#include "host/channel/binary_messenger.h"
#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/platform/service_registry.h"
#include "host/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Serves two purposes: its presence tells a run that it is the second process, and its value is
// the name that process has to connect to.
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
    // The test program is reused as the second process, so no helper binary has to be built, and
    // the filter narrows the child to the one test that plays its part. A skipped test also ends
    // with exit code 0, which is why callers check the received signals as well as the code.
    QProcess second;
    // The child gets the parent's whole environment plus one variable, so settings such as the
    // chosen Qt platform stay the same in both.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(forwardNameVariable), name);
    second.setProcessEnvironment(environment);
    // A loop rather than a blocking wait: the first instance lives in this thread and can accept
    // and read the child's connection while the child still runs.
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started reports an error but never emits finished, so both signals
    // have to end the loop.
    QObject::connect(&second, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A second process that hangs fails the test instead of holding it.
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    loop.exec();
    return second.exitCode();
}

// The counterpart with an empty list: forwarding has to succeed although there is no link to send,
// because the connection itself is the message.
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
    // The random part keeps this name apart from those of other test runs and of an installed
    // program on the same machine.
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
    // The link came over one connection, so it counts as one knock and not as a knock in addition
    // to a link.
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
    // Stops at the first knock or after 20 rounds, so a knock that never comes ends in a failed
    // check below and not in an endless loop.
    for (int i = 0; i < 20 && knocks == 0; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(knocks, 1);
    EXPECT_TRUE(received.isEmpty());
}

// Covers the whole way from a second process to the window. The test connects nothing to the knock
// itself: passing the instance in the registrar and registering the services has to do that.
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
    // The hand-over has to be finished first, since a request during the splash does not show the
    // window and the test would then prove nothing about restoring it.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isHandedOver(); }, 5000));
    // Minimizing gives the knock something visible to undo.
    window.showMinimized();
    QCoreApplication::processEvents();

    EXPECT_EQ(runSecondProcess(name, QStringLiteral("SingleInstanceSecondProcess.KnocksWithoutALink")), 0);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isMinimized(); }, 5000));
    EXPECT_TRUE(window.isVisible());
}

// An empty list would be a valid knock if somebody listened, so false here can only mean that no
// one answered at that name.
TEST(SingleInstanceTest, WithoutARunningInstanceNothingIsForwarded)
{
    const SingleInstance lonely(QStringLiteral("nas-test-none-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_FALSE(lonely.forwardToRunning({}));
}

TEST(SingleInstanceTest, OnlyLinksOfOurSchemeAreTaken)
{
    // Four arguments, one survivor: the option and the https address have the wrong form or
    // scheme, and the last has the right scheme but is 5015 characters long.
    const QList<QUrl> links = SingleInstance::linksIn({QStringLiteral("--verbose"), QStringLiteral("tarveloobrix://a"),
        QStringLiteral("https://example.invalid/"), QStringLiteral("tarveloobrix://") + QString(5000, QLatin1Char('a'))});
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first(), QUrl(QStringLiteral("tarveloobrix://a")));
}

// A unique socket path in a private folder of this test.
struct PrivateSocket {
    // The folder is deleted together with this object, so a test declares it before the instances
    // that listen in it and it outlives them.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("instance.socket")); }
};

// Runs a fixed number of rounds and does not wait for anything new. The tests use it where they
// expect nothing more to arrive, so there is no condition they could wait for.
void drainEvents()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}

// Two locations are possible: straight in the runtime folder when only the user can enter it,
// otherwise in a folder named after the user id under the fallback.
TEST(SingleInstanceTest, TheSocketLivesInAFolderOnlyTheUserCanEnter)
{
    const QTemporaryDir runtime;
    const QTemporaryDir fallback;
    const QString own = QStringLiteral("TarveloObrix-%1").arg(::getuid());
    const QByteArray runtimePath = QFile::encodeName(runtime.path());
    ASSERT_EQ(::chmod(runtimePath.constData(), 0700), 0);
    EXPECT_EQ(SingleInstance::socketPathIn(runtime.path(), fallback.path()),
        QDir(runtime.path()).filePath(QStringLiteral("TarveloObrix.socket")));

    // A runtime folder others may enter, or none: a private folder of the user's own is made.
    ASSERT_EQ(::chmod(runtimePath.constData(), 0755), 0);
    // Covers a folder with mode 0755, no folder at all and a relative path. The fallback is shared
    // by the three rounds: the first has to create the private folder, and the other two have to
    // accept the one they find.
    for (const QString& unusable : {runtime.path(), QString(), QStringLiteral("relative/run")}) {
        SCOPED_TRACE(unusable.toStdString());
        const QString path = SingleInstance::socketPathIn(unusable, fallback.path());
        EXPECT_EQ(path, QDir(fallback.path()).filePath(own + QStringLiteral("/instance.socket")));
        struct stat status {};
        // lstat describes the entry itself and would not follow a link, so the mode read here is
        // that of the folder that was made.
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(path).path()).constData(), &status), 0);
        // The mask removes the file type bits and leaves the permissions: 0700 gives the owner
        // full access and others none.
        EXPECT_EQ(status.st_mode & 0777, 0700U);
    }
}

// Something already stands at the folder's name in these three cases. The answer has to be an
// empty path, not a repaired folder or a different place, and the next test shows that an instance
// with an empty name neither forwards nor listens.
TEST(SingleInstanceTest, AFallbackFolderThatIsNotPrivateOrIsALinkIsNotUsed)
{
    const QString own = QStringLiteral("TarveloObrix-%1").arg(::getuid());
    {
        const QTemporaryDir fallback;
        ASSERT_TRUE(QDir(fallback.path()).mkdir(own));
        ASSERT_EQ(::chmod(QFile::encodeName(fallback.filePath(own)).constData(), 0777), 0);
        EXPECT_EQ(SingleInstance::socketPathIn(QString(), fallback.path()), QString());
    }
    {
        const QTemporaryDir fallback;
        const QTemporaryDir elsewhere;
        // The link's target is a private folder of the same user, so its mode cannot be the reason
        // for the refusal; being a link is enough.
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
        ASSERT_TRUE(QFile::link(elsewhere.path(), fallback.filePath(own)));
        EXPECT_EQ(SingleInstance::socketPathIn(QString(), fallback.path()), QString());
    }
    {
        const QTemporaryDir fallback;
        // A plain file occupies the name, so the folder can neither be made nor entered.
        QFile plain(fallback.filePath(own));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        EXPECT_EQ(SingleInstance::socketPathIn(QString(), fallback.path()), QString());
    }
}

TEST(SingleInstanceTest, WithoutAUsableNameTheProgramStartsAloneAndAPlainFileBlocksNothing)
{
    SingleInstance nameless {QString()};
    EXPECT_FALSE(nameless.forwardToRunning({QUrl(QStringLiteral("tarveloobrix://a"))}));
    EXPECT_FALSE(nameless.listen());

    // A plain file at the name in the user's own folder answers nobody and is replaced.
    const PrivateSocket socket;
    QFile plain(socket.path());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a socket");
    plain.close();
    SingleInstance first(socket.path());
    // The file exists but nobody listens behind it, so forwarding fails just as it does with no
    // file there, and the start goes on to listen.
    EXPECT_FALSE(first.forwardToRunning({}));
    EXPECT_TRUE(first.listen());
    int knocks = 0;
    QObject::connect(&first, &SingleInstance::knocked, [&knocks] { ++knocks; });
    // A second instance in this same process knocks, which proves that the replaced file is now a
    // working socket. The listener shares this thread, so its knock is counted once the wait below
    // runs the loop.
    EXPECT_TRUE(SingleInstance(socket.path()).forwardToRunning({}));
    EXPECT_TRUE(QTest::qWaitFor([&knocks] { return knocks == 1; }, 5000));
}

// The third constructor argument is the user id expected at the other end. Setting it one too high
// on one side plays a foreign user without needing a second account.
TEST(SingleInstanceTest, ASocketOfAnotherUserGetsNothing)
{
    const PrivateSocket socket;
    SingleInstance running(socket.path());
    ASSERT_TRUE(running.listen());
    QList<QUrl> received;
    QObject::connect(&running, &SingleInstance::linkReceived, [&received](const QUrl& url) { received << url; });

    // The starting instance expects another owner than the one that listens.
    const SingleInstance starting(socket.path(), nullptr, ::getuid() + 1);
    // The link carries a sign-in code, so the owner has to be checked before anything is written:
    // the result is false and the listener sees no link.
    EXPECT_FALSE(starting.forwardToRunning({QUrl(QStringLiteral("tarveloobrix://cloud/callback?code=42"))}));
    drainEvents();
    EXPECT_TRUE(received.isEmpty());
}

// The same check from the listening side: here the running instance expects another user than the
// one who connects.
TEST(SingleInstanceTest, AKnockOfAnotherUserIsRefused)
{
    const PrivateSocket socket;
    SingleInstance running(socket.path(), nullptr, ::getuid() + 1);
    ASSERT_TRUE(running.listen());
    int knocks = 0;
    QList<QUrl> received;
    QObject::connect(&running, &SingleInstance::knocked, [&knocks] { ++knocks; });
    QObject::connect(&running, &SingleInstance::linkReceived, [&received](const QUrl& url) { received << url; });

    // A bare socket plays the sender, so the bytes go out whatever a SingleInstance would have
    // checked before sending.
    QLocalSocket knocking;
    knocking.connectToServer(socket.path());
    // Connecting succeeds even for a refused user; the refusal comes when the listener handles the
    // connection, so neither a knock nor a link may come out of it.
    ASSERT_TRUE(knocking.waitForConnected(1000));
    knocking.write("tarveloobrix://cloud/callback?code=42\n");
    knocking.flush();
    drainEvents();
    EXPECT_EQ(knocks, 0);
    EXPECT_TRUE(received.isEmpty());
}

TEST(SingleInstanceTest, AKnockHandsOverABoundedNumberOfLinks)
{
    const PrivateSocket socket;
    SingleInstance running(socket.path());
    ASSERT_TRUE(running.listen());
    int received = 0;
    QObject::connect(&running, &SingleInstance::linkReceived, [&received](const QUrl&) { ++received; });

    QLocalSocket knocking;
    knocking.connectToServer(socket.path());
    ASSERT_TRUE(knocking.waitForConnected(1000));
    QByteArray links;
    // Ten thousand links, one to a line, make 248,890 bytes. What flush cannot place in the socket
    // at once goes out while the wait below runs events.
    for (int index = 0; index < 10000; ++index) {
        links += "tarveloobrix://link/" + QByteArray::number(index) + '\n';
    }
    knocking.write(links);
    knocking.flush();
    // Waiting for "at least" and then draining lets a link beyond the limit show up, so the exact
    // comparison afterwards can fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received >= SingleInstance::maxLinksPerKnock; }, 5000));
    drainEvents();
    EXPECT_EQ(received, SingleInstance::maxLinksPerKnock);
}

TEST(SingleInstanceTest, LinksWaitingForTheApplicationAreBounded)
{
    // No socket is needed: the test emits the signal itself, as if the links had come from other
    // starts.
    SingleInstance instance {QString()};
    HostWindow window(false);
    BinaryMessenger host;
    BinaryMessenger app;
    // Both directions are connected, since the application's register call travels to the host and
    // the links travel back.
    host.connectPeer(app.endpoint());
    app.connectPeer(host.endpoint());
    ServiceRegistrar registrar {host, window, &instance};
    registerPlatformServices(registrar);
    // The application has not registered yet, so these links have to wait. A thousand is far more
    // than the 32 that are kept.
    for (int index = 0; index < 1000; ++index) {
        Q_EMIT instance.linkReceived(QUrl(QStringLiteral("tarveloobrix://link/%1").arg(index)));
    }

    QStringList delivered;
    const MethodChannel channel(app, QStringLiteral("url_scheme"));
    // The handler is set before register is called, because that call releases the waiting links
    // and they need a receiver.
    channel.setMethodCallHandler([&delivered](const MethodCall& call, const MethodChannel::ResultSink& result) {
        delivered << call.arguments.toMap().value(QStringLiteral("url")).toString();
        result(MethodResult::success());
    });
    channel.invokeMethod(QStringLiteral("register"), QVariant());
    ASSERT_TRUE(QTest::qWaitFor([&delivered] { return !delivered.isEmpty(); }, 5000));
    drainEvents();
    // The first ones, in order; the rest were dropped.
    ASSERT_EQ(delivered.size(), 32);
    EXPECT_EQ(delivered.front(), QStringLiteral("tarveloobrix://link/0"));
    EXPECT_EQ(delivered.back(), QStringLiteral("tarveloobrix://link/31"));
}

TEST(DesktopFileTest, TheDesktopEntryIsValid)
{
    // The tool is looked up on the search path and the test is skipped without it, so a machine
    // that lacks it does not report a broken entry.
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
