#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Local paths built from names that the device sent. A download writes its file at the task's
// local folder joined with the job's name, and that name comes from a device listing; a name
// that could lead outside the folder the user chose is refused. The job store checks every name
// before it creates a download job, and the code that writes a file checks again before it
// opens it.

// True when `name` is a relative path that stays inside any folder it is joined to: not empty,
// no NUL character, not absolute, no ".." part, no part longer than 255 bytes of UTF-8 (what
// local file systems allow), and not the folder itself ("." or "./.").
// Separators are '/' (and '\' where the platform also takes it).
bool isSafeRelativeName(QStringView name);

// `folder` joined with `name` by the platform's rules, or nothing when `name` is not safe
// (isSafeRelativeName) or `folder` is empty or holds a NUL character. The result is cleaned
// ("a/./b" becomes "a/b") and always lies below the cleaned folder.
std::optional<QString> safeLocalPath(const QString& folder, const QString& name);
