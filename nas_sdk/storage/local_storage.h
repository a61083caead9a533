#pragma once

#include "nas_sdk/storage/storage_result.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QString>

// Small JSON objects kept between runs in the user's settings store, one object per key,
// stored as the object's JSON text. Every operation works on the calling worker's own handle
// (LocalStorageState) and fails, for the rest of the run, with the error of a store that could
// not be opened.
//
// Reading never writes: stored text that is not a JSON object reads as an empty map and is kept
// until a later putMap overwrites it. To change one entry, callers read the whole object, modify
// it and write all of it back; when two such read-modify-write runs on one key overlap, the
// later write wins.
class LocalStorage {
public:
    // The cookies of the last sign-in: {sid, nas}; an empty object after sign-out.
    static inline const QString cookiesKey = QStringLiteral("cookies");
    // The remembered local-network sign-ins: entry key (SdkLoginInfo::digest) to the entry.
    static inline const QString internalLoginInfoKey = QStringLiteral("_internalLoginInfo");

    // Opens this worker's settings store once; later calls give the same outcome.
    static QCoro::Task<StorageResult<void>> ensureInitialized();
    // The object under `key`; an empty object when the key holds nothing, non-JSON text, or JSON
    // other than an object.
    static QCoro::Task<StorageResult<nlohmann::ordered_json>> getMap(QString key);
    // Stores the object's JSON text under `key`, replacing what was there; the store's success
    // flag. A value that is not a JSON object is refused (false, nothing written). What reads
    // back the same already (the same text, or the empty map where the key is absent) is not
    // written again.
    static QCoro::Task<StorageResult<bool>> putMap(QString key, nlohmann::ordered_json map);
};
