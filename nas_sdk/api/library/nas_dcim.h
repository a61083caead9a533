#pragma once

#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The device's photo index ("/dcim"): the whole collection in one compact answer, never paged.
// `ftype` is "ALL", "PIC" or "VIDEO"; `model` is "ALL" or the name of one of the account's
// mobile terminals; `size` limits the answer to that many items (the photo screen asks for 100
// first, to fill its first screen, then for everything). Each is sent only when given.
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
