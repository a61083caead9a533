#pragma once

#include <QString>
#include <QStringView>

// Path texts as the device API wants them.
namespace Path {

// The text with every "#" written as "%23", then every "\" as "%5C", so that neither ends the
// path part of an address or is taken for a separator.
QString requestSafe(QStringView text);

// A local path of this computer in the form the upload protocol sends: its parts, split by
// this computer's path rules, joined with "/". An absolute path stays absolute; empty parts
// vanish ("/a//b/" gives "/a/b").
QString platformToPosix(QStringView localPath);

} // namespace Path
