/*
 * Carries a crash from one run of the program to the next through a small file. installHandlers()
 * prepares everything the signal handler needs, namely the path buffer, the folder and the
 * alternate stack, because the handler itself may use only async-signal-safe calls. At a later
 * start, sendWaitingReport() posts the file that was left behind and deletes it once the request
 * has succeeded.
 */
#include "app/platform/crash_reporter.h"

#include "nas_core/util/sp_util.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
// Written before any signal can come; the handler only reads it.
std::array<char, 4096> reportFile {};

// The stack the handler runs on: a stack overflow leaves no room on the thread's own.
constexpr std::size_t signalStackSize = 256 * 1024;

// Writes `value` in decimal; async-signal-safe.
void writeNumber(int fd, long long value)
{
    // Room for the 20 digits of the largest 64-bit value.
    std::array<char, 24> digits {};
    std::size_t n = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive
    // counterpart does not fit the signed type.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits come out lowest first: 207 is stored as 7, 0, 2 and written from the end. The loop
    // runs at least once, so 0 gives "0".
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < digits.size());
    if (negative) {
        [[maybe_unused]] const auto written = ::write(fd, "-", 1);
    }
    while (n > 0) {
        [[maybe_unused]] const auto written = ::write(fd, &digits[--n], 1);
    }
}

// Restricted to async-signal-safe calls: no allocation, no Qt and no logging, since the crash may
// have struck inside any of them. The text has to stay in step with reportFor().
extern "C" void onFatalSignal(int signal)
{
    // O_TRUNC lets a new crash replace a report that is still waiting, so the file holds the
    // latest one only.
    const int fd = ::open(reportFile.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] auto written = ::write(fd, "signal ", 7);
        writeNumber(fd, signal);
        written = ::write(fd, " at ", 4);
        writeNumber(fd, static_cast<long long>(std::time(nullptr)));
        ::close(fd);
    }
    // With the default action restored, the raised signal ends the process as it would have
    // without the handler. The signal is blocked while its handler runs, so it takes effect on
    // return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void CrashReporter::useSignalStack()
{
    // Kept for the life of the process: the kernel may switch to it at any time.
    static const std::unique_ptr<char[]> stack = std::make_unique<char[]>(signalStackSize);
    stack_t alternate {};
    alternate.ss_sp = stack.get();
    alternate.ss_size = signalStackSize;
    alternate.ss_flags = 0;
    // A failure here does not stop the installation: the handlers then run on the thread's
    // ordinary stack.
    if (::sigaltstack(&alternate, nullptr) != 0) {
        Log::e(QStringLiteral("CrashReporter: no alternate signal stack; a stack overflow will write no report"));
    }
}

CrashReporter& CrashReporter::instance()
{
    static QPointer<CrashReporter> reporter;
    if (reporter == nullptr) {
        reporter = new CrashReporter;
        reporter->setParent(QCoreApplication::instance());
    }
    return *reporter;
}

CrashReporter::CrashReporter()
    : network_(new QNetworkAccessManager(this))
{
}

QUrl CrashReporter::configuredEndpoint()
{
    // Strict parsing turns a malformed setting into an invalid URL, which sendWaitingReport()
    // refuses.
    return QUrl(SpUtil::getString(endpointSettingKey), QUrl::StrictMode);
}

QString CrashReporter::defaultReportPath()
{
    // The folder depends on the organisation and application names, so these must be set before
    // the call.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("crash_report.txt"));
}

QByteArray CrashReporter::reportFor(int signal, long long epochSeconds)
{
    return QByteArrayLiteral("signal ") + QByteArray::number(signal) + QByteArrayLiteral(" at ") + QByteArray::number(epochSeconds);
}

void CrashReporter::start(const QUrl& endpoint, const QString& reportPath)
{
    // Installed first, so that a crash during the sending step is already caught.
    installHandlers(reportPath);
    sendWaitingReport(endpoint, reportPath);
}

void CrashReporter::installHandlers(const QString& reportPath)
{
    // The folder must exist by now, because open() in the handler creates the file but no
    // directories.
    QDir().mkpath(QFileInfo(reportPath).absolutePath());
    const QByteArray path = QFile::encodeName(reportPath);
    // The strict comparison leaves one byte for the terminating zero. A path of 4096 bytes or more
    // installs no handlers at all.
    if (static_cast<std::size_t>(path.size()) < reportFile.size()) {
        std::memcpy(reportFile.data(), path.constData(), static_cast<std::size_t>(path.size()));
        reportFile[static_cast<std::size_t>(path.size())] = '\0';
        useSignalStack();
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

void CrashReporter::sendWaitingReport(const QUrl& endpoint, const QString& reportPath)
{
    reportPath_ = reportPath;
    QFile report(reportPath_);
    if (!report.exists()) {
        return;
    }
    const QString scheme = endpoint.scheme().toLower();
    if (!endpoint.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        Log::i(QStringLiteral("CrashReporter: a report waits; no endpoint is configured, nothing is sent"));
        return;
    }
    if (!report.open(QIODevice::ReadOnly)) {
        return;
    }
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    request.setTransferTimeout(30000);
    // The body is read whole here, so the local file object may close while the request is still
    // running.
    QNetworkReply* reply = network_->post(request, report.readAll());
    // The path is captured by value, so a later call with another path cannot change which file is
    // removed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, path = reportPath_] {
        reply->deleteLater();
        const bool delivered = reply->error() == QNetworkReply::NoError;
        // After a failure the file stays and is tried again at the next call.
        if (delivered) {
            QFile::remove(path);
        }
        Q_EMIT reportSent(delivered);
    });
}
