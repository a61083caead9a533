#pragma once

#include "nas_core/file_action/file_action.h"

#include <vector>

// The catalogue of file actions, one entry per FileActionType. Made on first use in that moment's
// language and kept for the rest of the run; bars show titles
// through DataUtils::getFileActionTitle, which reads the language of the moment. UI thread.
struct UserActions {
    // The catalogue's entry of a type; every type has one.
    static const FileAction& getFileAction(FileActionType type);
    // The whole catalogue in its order.
    static const std::vector<FileAction>& catalogue();
    // A catalogue in the language current now (what the first use keeps).
    static std::vector<FileAction> buildCatalogue();
};
