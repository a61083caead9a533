/*
 * Gives one entry as JSON or as a one-line text, from its members as they stand.
 */
#include "nas_sdk/struct/path_info_l.h"

nlohmann::ordered_json PathInfoL::toJson() const
{
    // ordered_json keeps insertion order, so the assignments below set the key order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["fs_id"] = fsId.toStdString();
    json["isdir"] = isdir;
    json["path"] = path.toStdString();
    json["file_name"] = fileName.toStdString();
    json["file_size"] = fileSize;
    return json;
}

QString PathInfoL::toString() const
{
    return QStringLiteral("PathInfoL(fsId: %1, isdir: %2, path: %3, fileName: %4, fileSize: %5)")
        .arg(fsId)
        .arg(isdir)
        .arg(path, fileName)
        .arg(fileSize);
}
