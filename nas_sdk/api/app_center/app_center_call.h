#pragma once

#include "nas_sdk/api/app_center/request_method.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

// What one app-centre request sends: its path below the device API ("/thirdApp/startApp"), its
// method, its query (the session is added when it is sent) and its JSON body, if any; the class
// name is for the logs.
struct AppCenterCall {
    using Json = nlohmann::ordered_json;

    QString className;
    RequestMethod method = RequestMethod::get;
    QString path;
    Json query = Json::object();
    std::optional<Json> body;
};
