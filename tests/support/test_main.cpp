// Shared main() of the test executables: an application object with an event loop on the main
// thread, installed as the UI worker, so that timers, queued calls and coroutines work in tests.
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/util/worker_context.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef NAS_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include <cstdlib>

// GCC 12's leak checker can take a dynamically loaded library's thread-local block for an old
// glibc layout and crash in its tracer at exit, after every test passed (which block lands
// where changes with each build). It then leaves those blocks unscanned.
extern "C" const char* __lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    // gtest_discover_tests runs the binary at build time without the test environment.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The user's settings of the run are a fresh file of its own in which every default address
    // points at loopback (port 9, where nothing listens): the cloud portal and service hosts and
    // the discovery group (the keys of NasEndpointsSettings and DeviceDiscoverySettings). A test
    // that needs other addresses gives its workers a settings store of its own.
    const QTemporaryDir configRoot;
    setenv("XDG_CONFIG_HOME", configRoot.path().toLocal8Bit().constData(), 1);
    TestApplication application(argc, argv);
    {
        QSettings settings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               + QStringLiteral("/settings.conf"),
            QSettings::IniFormat);
        settings.setValue(QStringLiteral("network/portalHost"), QStringLiteral("127.0.0.1:9"));
        settings.setValue(QStringLiteral("network/cloudServiceHost"), QStringLiteral("127.0.0.1:9"));
        settings.setValue(QStringLiteral("network/discoveryGroup"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("network/discoveryPort"), 9);
        settings.setValue(QStringLiteral("network/localDevicePort"), 9);
    }
    // Log files of the run go to a folder of its own, never into the user's documents.
    const QTemporaryDir logRoot;
    LogImpl::setRootForTesting(logRoot.path());
    WorkerContext uiWorker(QStringLiteral("main"), true);
    // The main worker's log is made now, on the system clock: a test that installs a
    // ManualClock later must not leave the log holding it after the test ends.
    Log::instance();
    QCoreApplication::processEvents(); // runs its set-up, in the run's log folder
    return RUN_ALL_TESTS();
}
