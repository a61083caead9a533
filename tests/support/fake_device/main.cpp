// fake_device: serves a folder as a device on 127.0.0.1, so that the client can be tried by hand
// without a device. Stops on Ctrl+C.
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <pthread.h>

namespace {

struct Arguments {
    FakeDeviceOptions options;
    QString caFile; // with TLS: where the authority's certificate is written
};

std::optional<Arguments> parseArguments(const QCoreApplication& application, QTextStream& errors)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a folder as a device on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder to serve."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (default: an ephemeral one)."),
        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption sessionId(QStringLiteral("session-id"), QStringLiteral("Session id to hand out."),
        QStringLiteral("id"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Device serial."), QStringLiteral("serial"));
    const QCommandLineOption uname(QStringLiteral("uname"), QStringLiteral("Device user id."), QStringLiteral("uname"));
    const QCommandLineOption userName(QStringLiteral("user-name"), QStringLiteral("Account name."), QStringLiteral("name"));
    const QCommandLineOption passwordMd5(QStringLiteral("password-md5"),
        QStringLiteral("The only pwd_md5 that sign-in accepts (default: any)."), QStringLiteral("digest"));
    const QCommandLineOption tls(QStringLiteral("tls"),
        QStringLiteral("Serve HTTPS; the test authority's certificate is written to <file>."), QStringLiteral("file"));
    parser.addOptions({port, sessionId, serial, uname, userName, passwordMd5, tls});
    parser.process(application);

    if (parser.positionalArguments().size() != 1) {
        errors << parser.helpText();
        return std::nullopt;
    }
    Arguments arguments;
    arguments.options.rootPath = parser.positionalArguments().constFirst();
    bool portRead = false;
    const auto portNumber = parser.value(port).toUShort(&portRead);
    if (!portRead) {
        errors << "fake_device: not a port: " << parser.value(port) << '\n';
        return std::nullopt;
    }
    arguments.options.port = portNumber;
    const auto take = [&parser](const QCommandLineOption& option, QString& field) {
        if (parser.isSet(option)) {
            field = parser.value(option);
        }
    };
    take(sessionId, arguments.options.sessionId);
    take(serial, arguments.options.serial);
    take(uname, arguments.options.uname);
    take(userName, arguments.options.userName);
    take(passwordMd5, arguments.options.passwordMd5);
    arguments.options.tls = parser.isSet(tls);
    arguments.caFile = parser.value(tls);
    return arguments;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    // The server's threads inherit this mask, so the stop signals reach sigwait() below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const auto arguments = parseArguments(application, errors);
    if (!arguments.has_value()) {
        return 2;
    }
    if (!QFileInfo(arguments->options.rootPath).isDir()) {
        errors << "fake_device: not a folder: " << arguments->options.rootPath << '\n';
        return 2;
    }

    FakeDevice device(arguments->options);
    if (!device.start()) {
        errors << "fake_device: cannot serve on 127.0.0.1:" << arguments->options.port << '\n';
        return 1;
    }
    if (arguments->options.tls && !writeFile(arguments->caFile, device.caCertificatePem())) {
        errors << "fake_device: cannot write " << arguments->caFile << '\n';
        return 1;
    }
    out << "fake device serving " << device.rootPath() << '\n'
        << "address: " << device.baseUrl() << '\n'
        << "upload stream: " << device.uploadStreamUrl() << '\n'
        << "session id: " << device.options().sessionId << '\n'
        << "device serial: " << device.options().serial << '\n';
    if (arguments->options.tls) {
        out << "certificate authority: " << arguments->caFile << '\n';
    }
    out << "Ctrl+C stops it." << Qt::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    device.stop();
    return 0;
}
