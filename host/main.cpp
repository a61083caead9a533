#include "host/app_loader.h"
#include "host/font_config_warm_up.h"
#include "host/tls_warm_up.h"
#include "host/host_program.h"
#include "host/platform/single_instance.h"
#include "host/startup_trace.h"

#include <QApplication>
#include <QLabel>

namespace {
// With NAS_STARTUP_TRACE set, the moments of the start go to the standard error (for the
// start-up benchmark); "quit" also ends the program once the main window is shown.
void traceStartup(HostProgram& program)
{
    if (!StartupTrace::enabled()) {
        return;
    }
    QObject::connect(&program.window(), &HostWindow::splashShown, [] { StartupTrace::mark("splash-shown"); });
    QObject::connect(&program.window(), &HostWindow::firstFrameDrawn, [] { StartupTrace::mark("window-drawn"); });
    const bool quit = qgetenv("NAS_STARTUP_TRACE") == "quit";
    QObject::connect(&program.window(), &HostWindow::handedOver, [quit] {
        StartupTrace::mark("window-shown");
        if (quit) {
            QCoreApplication::quit();
        }
    });
}
} // namespace

int main(int argc, char** argv)
{
    StartupTrace::mark("main");
    // Whoever draws the first text waits for it (the splash's picture, then the application).
    FontConfigWarmUp fonts;
    QApplication application(argc, argv);
    StartupTrace::mark("application-made");
    QApplication::setApplicationName(QStringLiteral("TarveloObrix"));
    QApplication::setOrganizationName(QStringLiteral("TarveloObrix"));
    QApplication::setApplicationVersion(QStringLiteral(NAS_APP_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarveloobrix"));

    const QList<QUrl> links = SingleInstance::linksIn(QApplication::arguments().mid(1));
    SingleInstance instance;
    if (instance.forwardToRunning(links)) {
        return 0;
    }
    if (!instance.listen()) {
        qWarning("Links of the URL scheme cannot reach this instance: its local socket did not open");
    }
    TlsWarmUp::start();

    HostProgram program(&instance);
    AppLoader loader;
    traceStartup(program);
    const QString error = program.start(loader);
    if (!error.isEmpty()) {
        // No dialog with an event loop of its own: the text goes into the window, which quits
        // the program when closed.
        auto* label = new QLabel(QStringLiteral("TarveloObrix could not start: %1").arg(error), program.window().view());
        label->setWordWrap(true);
        label->setMargin(24);
        program.window().setCentralWidget(label);
        program.window().show();
    }
    for (const QUrl& link : links) {
        Q_EMIT instance.linkReceived(link);
    }
    return QApplication::exec();
}
