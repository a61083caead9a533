#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The paths of the device's streaming service ("/media/play/"), under which an item's play
// information ("<user>/<path>/index.list") and transcoding release ("/index.stop") lie.
namespace PlayServicePath {

inline const QString prefix = QStringLiteral("/media/play/");

// "/media/play/" followed by `itemPath`. None when a part of `itemPath` between slashes is "."
// or "..", which would climb out of the service to another endpoint; no file name is either.
// "?" and "#" need nothing here: the shared client encodes them as part of the path.
std::optional<QString> under(QStringView itemPath);

} // namespace PlayServicePath
