#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The crash reporter: on a fatal signal it writes a short report (signal and time) into the
// application's data folder; at the next start the report is sent to the configured endpoint
// and removed. With no endpoint configured (the setting "crashReportEndpoint") the report stays
// on disk and nothing is sent.
class CrashReporter : public QObject {
    Q_OBJECT

public:
    static inline const QString endpointSettingKey = QStringLiteral("crashReportEndpoint");

    static CrashReporter& instance();
    static QUrl configuredEndpoint();

    // Installs the fatal-signal handlers and sends a waiting report; a report path may be given
    // for tests.
    void start(const QUrl& endpoint, const QString& reportPath = defaultReportPath());
    // The two halves of start(). The handlers run on an alternate signal stack of the calling
    // thread (the main thread), so that a stack overflow there still writes its report.
    void installHandlers(const QString& reportPath);
    void sendWaitingReport(const QUrl& endpoint, const QString& reportPath);

    static QString defaultReportPath();
    // The report a crash writes: "signal <n> at <epoch seconds>".
    static QByteArray reportFor(int signal, long long epochSeconds);
    const QString& reportPath() const { return reportPath_; }

Q_SIGNALS:
    // A waiting report was sent (true) or could not be (false).
    void reportSent(bool delivered);

private:
    CrashReporter();
    static void useSignalStack();

    QString reportPath_;
    QNetworkAccessManager* network_;
};
