#pragma once

#include "nas_sdk/transfer/job_enumerations.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// What the file pages hand the transfer services: rows of the transfer queue, written for the
// signed-in user. Nothing here moves bytes; the services pick the rows up.


// One transfer: the entry `name` of the folder `source` (local for an upload, on the device for
// a download) into the folder `destination`.
struct TransferRequest {
    JobAction direction = JobAction::download;
    QString destination;
    DuplicateOperation rule = DuplicateOperation::none;
    bool isFile = true;
    QString name;
    qint64 size = 0;
    QString source;
    QString uname; // the device user who owns a download's source; "" for the user's own

    bool operator==(const TransferRequest&) const = default;
};

struct TransferQueueOutcome {
    // The requests written, in one transaction.
    int written = 0;
    // Nobody is signed in: nothing was written.
    bool noUser = false;
    // Downloads whose names the transfer services refuse (a name that could lead outside the
    // chosen folder); they are left out and the others written.
    QList<TransferRequest> refused;
    // The database failed: nothing was written.
    bool failed = false;
};

// The transfer queue of the signed-in user.
class TransferQueue {
public:
    virtual ~TransferQueue() = default;
    virtual QCoro::Task<TransferQueueOutcome> enqueue(QList<TransferRequest> requests) = 0;

    // The queue in the UI worker's database (TaskDao::createTask).
    static std::shared_ptr<TransferQueue> inDatabase();
};
