#pragma once

#include "nas_sdk/database/job_detail.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// "Locate" of a finished transfer: an upload opens the file page at the device folder, a
// download opens the local folder in the desktop's file browser (never through a shell).
namespace job_locate {

// The folder to show: a folder job's own destination, a file's containing folder.
QString placeOf(const JobDetail& job);

// Opens the place of `job`; `context` is a widget inside the task page.
void locate(const JobDetail& job, const QWidget* context);

// Opens a local folder; true when the desktop accepted it. Tests put their own.
using FolderOpener = std::function<bool(const QUrl&)>;
void setFolderOpener(FolderOpener opener);

} // namespace job_locate
