#pragma once

#include "nas_router/page_context.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class FileEntryActions;
class FileSdk;
class FileState;

// What the file page hands its toolbar, breadcrumb and action bars: its context (the dialog
// overlay for their pop-ups, the application's navigator for the search), the page's controller
// and actions, and the page's own navigation.
struct FilePageTools {
    PageContext page;
    QPointer<FileSdk> sdk;
    QPointer<FileEntryActions> actions;
    // Runs the new-folder dialog in a folder and opens the folder made.
    std::function<void(QString parent)> newFolder;
    // Closes the page's folder routes down to the one of this path.
    std::function<void(QString path)> popUntil;

    // The listing state of the folder shown at `path`, null when it has none yet.
    std::shared_ptr<FileState> stateOf(const QString& path) const;
};
