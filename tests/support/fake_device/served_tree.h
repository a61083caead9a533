#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

// Walks the fake device's own space (not its mounted disks) depth first in name order, handing
// each entry with its device path ("/a/b.jpg"). Links are not followed.
namespace ServedTree {
void walk(const QString& root, const std::function<void(const QFileInfo& entry, const QString& devicePath)>& visit);
} // namespace ServedTree
