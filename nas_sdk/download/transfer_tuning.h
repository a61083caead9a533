#pragma once

#include "nas_sdk/download/service/upload_stream_settings.h"
#include "nas_sdk/util/process_default.h"

#include <QUrl>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>

// The constants of the upload, download and folder expansion services, in one place so that
// tests and measurements can shorten the waits. Process-wide; a service reads them when it
// starts.
struct TransferTuning {
    // Uploads below this size are always sent whole.
    qint64 resumeThreshold = 6 * 1024 * 1024;
    // A failed existence check is asked again after this.
    std::chrono::milliseconds existRetry {1000};
    // A length check without a usable answer is asked again after this, doubled each time up to
    // lengthRetryMax; after lengthTries failures the job pauses.
    std::chrono::milliseconds lengthRetryFirst {1000};
    std::chrono::milliseconds lengthRetryMax {8000};
    int lengthTries = 4;
    // A failed folder-upload loop starts again after this.
    std::chrono::milliseconds folderRetry {1000};
    // Downloads running at once.
    int maxDownloads = 3;
    // Entries per page of a device folder listing.
    qint64 listingPage = 100;
    // The most entries one device folder's listing may hold (its pages are read up to this
    // many): a listing that goes on past it pauses the folder job with folderTooLarge.
    qint64 listingMaxEntries = 100000;
    // The most components a job's name below its task's folder may have: a folder whose
    // children would lie deeper pauses with folderTooLarge.
    int expansionMaxDepth = 64;
    // An upload whose stream session ended before the device confirmed it is sent again after
    // uploadRetryFirst, doubled each time up to uploadRetryMax; after uploadTries sessions
    // without its confirmation the job pauses with networkError.
    std::chrono::milliseconds uploadRetryFirst {2000};
    std::chrono::milliseconds uploadRetryMax {60000};
    int uploadTries = 5;
    // The upload streams of the upload and photo backup services.
    UploadStreamSettings uploadStream;
    // Where the upload stream connects when it is not the device's address (the fake device
    // serves the stream on a port of its own).
    std::optional<QUrl> uploadStreamOrigin;

    // The tuning in force: the installed one, else the defaults.
    static TransferTuning current()
    {
        const std::shared_ptr<TransferTuning> installed = ProcessDefault<TransferTuning>::make();
        return installed ? *installed : TransferTuning {};
    }
    // Installs `tuning` for the services started from now on; none restores the defaults.
    static void install(std::optional<TransferTuning> tuning)
    {
        if (!tuning) {
            ProcessDefault<TransferTuning>::set({});
            return;
        }
        ProcessDefault<TransferTuning>::set([value = *tuning] { return std::make_shared<TransferTuning>(value); });
    }
};
