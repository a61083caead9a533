#pragma once

#include <QString>

#include <optional>
#include <string_view>

// A device path resolved inside the served folder.
struct ResolvedPath {
    QString devicePath; // "/" for the root, "/Photos/a.jpg" below it
    QString localPath;  // the same place on this computer, inside the served folder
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

    // True when an existing local path lies inside the served folder once links are followed.
    bool contains(const QString& localPath) const;

private:
    bool insideOnceLinksFollowed(const QString& localPath) const;

    QString root_;
    QString uname_;
};
