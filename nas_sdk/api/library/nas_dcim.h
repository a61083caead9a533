#pragma once

#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The device's photo index ("/dcim"): the whole collection as one compact answer, never paged.
// `ftype`: "ALL", "PIC" or "VIDEO". `model`: "ALL" or one of the account's mobile terminals by
// name. `size` caps the number of items (the photo screen first asks for 100 to fill its first
// screen, then for all). Each parameter is sent only when given.
class NasDcim {
public:
    NasDcim() = delete;

    // The index expanded into one record per item, in answer order. The records are built on a
    // pool thread; an index that cannot be expanded gives a failed envelope with no records.
    static QCoro::Task<SdkResponse<QList<SdkPhotoRemote>>> getAlbumSlimAll(std::optional<QString> ftype = std::nullopt,
        std::optional<QString> model = std::nullopt, std::optional<int> size = std::nullopt);
    // The same request; its answer body itself (or the failed envelope of a transport failure).
    static QCoro::Task<nlohmann::ordered_json> getAlbumSlimAllRaw(std::optional<QString> ftype = std::nullopt,
        std::optional<QString> model = std::nullopt, std::optional<int> size = std::nullopt);
};
