#pragma once

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

// The session cookies of the last sign-in, {sid, nas}, kept as the JSON-map preference
// "cookies". Requests carry them when no user record is stored. Storing an empty map clears
// them.
class CookieManager {
public:
    // The stored map; empty when none is stored or the store cannot be read (logged).
    static QCoro::Task<nlohmann::ordered_json> cookies();
    // Stores the map under "cookies"; false when it could not be written (logged).
    static QCoro::Task<bool> setCookies(nlohmann::ordered_json map);
};
