#include "nas_sdk/storage/keychain_secure_key_store.h"

#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>
#include <qt6keychain/keychain.h>

#include <QFuture>
#include <QObject>

#include <memory>

namespace {

// What a finished keychain job reports.
struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString secret; // read jobs only
};

// Starts the job (which deletes itself once finished) and completes with its report.
QFuture<JobOutcome> run(QKeychain::Job* job)
{
    // Shared with the connection, which lives as long as the job: a job destroyed without
    // finishing abandons the completer, which fails the future instead of leaving it empty.
    auto completer = std::make_shared<Completer<JobOutcome>>();
    // Never keep a secret in the plain-text settings file when no secret service answers.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [completer](QKeychain::Job* finished) {
        JobOutcome outcome {finished->error(), finished->errorString(), {}};
        if (const auto* readJob = qobject_cast<const QKeychain::ReadPasswordJob*>(finished)) {
            outcome.secret = readJob->textData();
        }
        completer->complete(std::move(outcome));
    });
    job->start();
    return completer->future();
}

QString errorName(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return QStringLiteral("no error");
    case QKeychain::EntryNotFound:
        return QStringLiteral("entry not found");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("could not delete the entry");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("access denied by the user");
    case QKeychain::AccessDenied:
        return QStringLiteral("access denied");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("no secret service available");
    case QKeychain::NotImplemented:
        return QStringLiteral("not implemented");
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("other error");
}

StorageError failure(const char* operation, const JobOutcome& outcome)
{
    return StorageError(QStringLiteral("secure key store %1 failed (%2): %3")
                            .arg(QLatin1String(operation), errorName(outcome.error), outcome.errorText));
}

} // namespace

KeychainSecureKeyStore::KeychainSecureKeyStore(QString service)
    : service_(std::move(service))
{
}

QCoro::Task<StorageResult<std::optional<QString>>> KeychainSecureKeyStore::read(QString account)
{
    auto* job = new QKeychain::ReadPasswordJob(service_); // deletes itself when finished
    job->setKey(account);
    const JobOutcome outcome = co_await run(job);
    if (outcome.error == QKeychain::EntryNotFound) {
        co_return std::optional<QString>();
    }
    if (outcome.error != QKeychain::NoError) {
        co_return failure("read", outcome);
    }
    co_return std::optional<QString>(outcome.secret);
}

QCoro::Task<StorageResult<void>> KeychainSecureKeyStore::write(QString account, QString secret)
{
    auto* job = new QKeychain::WritePasswordJob(service_); // deletes itself when finished
    job->setKey(account);
    job->setTextData(secret);
    const JobOutcome outcome = co_await run(job);
    if (outcome.error != QKeychain::NoError) {
        co_return failure("write", outcome);
    }
    co_return StorageResult<void>();
}

QCoro::Task<StorageResult<void>> KeychainSecureKeyStore::remove(QString account)
{
    auto* job = new QKeychain::DeletePasswordJob(service_); // deletes itself when finished
    job->setKey(account);
    const JobOutcome outcome = co_await run(job);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        co_return failure("remove", outcome);
    }
    co_return StorageResult<void>();
}
