#pragma once

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// A device path resolved inside the served folder.
struct ResolvedPath {
    QString devicePath; // "/" for the root, "/Photos/a.jpg" below it
    QString localPath;  // the same place on this computer, inside the served folder
    QString mount = {}; // the disk it lies on ("" for the device's own space, else a mounted disk's name)
    QString diskPath = {}; // the path within that disk ("/" for the disk itself); the device path for the own space
};

// The folder whose files the fake device serves. No device path leads outside it: "..",
// NUL bytes and symbolic links that point out of it are refused.
class ServedFolder {
public:
    // `root` must exist; it is used in its canonical form.
    ServedFolder(const QString& root, QString uname);

    const QString& root() const { return root_; }

    // Resolves the path of a request below an endpoint ("/Photos/a.jpg", "/./Photos", "" for
    // the root). Empty and "." parts are dropped; a first part equal to the user id ("U1000")
    // names that user's space, which is the served folder itself. None when the path is
    // refused; the place need not exist, but the nearest existing folder above it must lie
    // inside the served folder.
    std::optional<ResolvedPath> resolve(std::string_view requestPath) const;

    // True when an existing local path lies inside the served folder (or a mounted disk) once
    // links are followed.
    bool contains(const QString& localPath) const;

    // Shows the local folder `root` as the disk "/<name>" at the top of the device (a USB disk);
    // false when the name is taken or not a plain name, or the folder does not exist.
    bool addMount(const QString& name, const QString& root);
    struct Mount {
        QString name;
        QString root; // canonical
    };
    const std::vector<Mount>& mounts() const { return mounts_; }

private:
    bool insideOnceLinksFollowed(const QString& localPath) const;

    QString root_;
    QString uname_;
    std::vector<Mount> mounts_;
};
