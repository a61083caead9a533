#pragma once

#include <QString>

#include <optional>

// The paths of the file endpoints, built from an endpoint's own path and a caller's device
// path or user name.
namespace FsPath {

// `base` + "/" + `part` made relative to "/": the leading "/" removed, empty and "." parts
// dropped, each ".." removing the part before it, a trailing "/" removed, and a part that
// reduces to nothing written "."; none gives `base` itself. join("/fs/file", "U1000") is
// "/fs/file/U1000", join("/fs/file", "/") is "/fs/file/.".
QString join(const QString& base, const std::optional<QString>& part);

// `prefix` followed by a caller's device path, which may name nothing outside the prefix: each
// ".." part of the path removes the nearest part before it that is neither empty nor ".", and
// one with no such part is dropped, so no ".." is left for an address or a server to climb
// with. Everything else stays as given (empty parts too: "/fs/file/U1000/" and "/Photos"
// give "/fs/file/U1000//Photos"); a "/" is put between the two when neither side brings one,
// so that the path cannot extend the prefix's last part ("/fs/file" and "ListExist").
QString below(const QString& prefix, const QString& devicePath);

} // namespace FsPath
