/*
 * Translates device paths from requests into local paths below the root or a mounted folder, and
 * refuses those that would leave them. `resolve` first works on the text of the path and then has
 * insideOnceLinksFollowed check the place on disk, which in turn relies on `contains`. Root and
 * mounts are stored in canonical form because `contains` compares them with canonical paths.
 */
#include "tests/support/fake_device/served_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

ServedFolder::ServedFolder(const QString& root, QString uname)
    : root_(QFileInfo(root).canonicalFilePath())
    , uname_(std::move(uname))
{
}

std::optional<ResolvedPath> ServedFolder::resolve(std::string_view requestPath) const
{
    // System calls end a path at a NUL character, so a path holding one could be checked as one
    // file and opened as another.
    if (root_.isEmpty() || requestPath.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const auto text = QString::fromUtf8(requestPath.data(), static_cast<qsizetype>(requestPath.size()));
    QStringList parts;
    for (const auto& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    // The user's name may lead the path but is not a folder: with `uname_` "u1", "/u1/docs/./a"
    // and "/docs/a" both become "/docs/a".
    if (!parts.isEmpty() && !uname_.isEmpty() && parts.first() == uname_) {
        parts.removeFirst();
    }
    const auto relative = parts.join(QLatin1Char('/'));
    ResolvedPath resolved{QLatin1Char('/') + relative, relative.isEmpty() ? root_ : root_ + QLatin1Char('/') + relative};
    resolved.diskPath = resolved.devicePath;
    for (const Mount& mount : mounts_) {
        // A mount hides a folder of the same name in the root. For a mount "usb", "/usb/x/y" keeps
        // that device path, while the local path is the mount's root plus "/x/y" and the disk path
        // is "/x/y".
        if (!parts.isEmpty() && parts.first() == mount.name) {
            const auto inside = parts.mid(1).join(QLatin1Char('/'));
            resolved.localPath = inside.isEmpty() ? mount.root : mount.root + QLatin1Char('/') + inside;
            resolved.mount = mount.name;
            resolved.diskPath = QLatin1Char('/') + inside;
        }
    }
    if (!insideOnceLinksFollowed(resolved.localPath)) {
        return std::nullopt;
    }
    return resolved;
}

bool ServedFolder::insideOnceLinksFollowed(const QString& localPath) const
{
    // The nearest part of the path that exists decides where a new file would land; a dangling
    // link could point anywhere.
    QString existing = localPath;
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink()) {
            return false;
        }
        const auto parent = QFileInfo(existing).path();
        // The top of the path is its own parent, so the climb ends here instead of looping
        // forever.
        if (parent == existing) {
            return false;
        }
        existing = parent;
    }
    return contains(existing);
}

bool ServedFolder::contains(const QString& localPath) const
{
    const auto canonical = QFileInfo(localPath).canonicalFilePath();
    if (canonical.isEmpty()) {
        return false;
    }
    const auto inside = [&canonical](const QString& root) {
        // The added slash keeps siblings out: "/srv/data2" starts with "/srv/data" but not with
        // "/srv/data/".
        return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
    };
    if (inside(root_)) {
        return true;
    }
    for (const Mount& mount : mounts_) {
        if (inside(mount.root)) {
            return true;
        }
    }
    return false;
}

bool ServedFolder::addMount(const QString& name, const QString& root)
{
    const auto canonical = QFileInfo(root).canonicalFilePath();
    // `resolve` compares the name with a single path part and drops or refuses "." and "..", so
    // other names could never be reached.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")
        || canonical.isEmpty() || !QFileInfo(canonical).isDir()) {
        return false;
    }
    for (const Mount& mount : mounts_) {
        if (mount.name == name) {
            return false;
        }
    }
    mounts_.push_back(Mount {name, canonical});
    return true;
}
