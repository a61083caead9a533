#include "nas_core/file_action/user_actions.h"

#include "nas_core/file_action/catalogue_rows.h"

#include <unordered_map>

std::vector<FileAction> UserActions::buildCatalogue()
{
    std::vector<FileAction> built;
    built.reserve(catalogueRows().size());
    for (const CatalogueRow& row : catalogueRows()) {
        built.emplace_back(rowTitle(row), QStringView(row.icon).toString(), row.type);
    }
    return built;
}

const std::vector<FileAction>& UserActions::catalogue()
{
    static const std::vector<FileAction> built = buildCatalogue();
    return built;
}

const FileAction& UserActions::getFileAction(FileActionType type)
{
    // Filled from the catalogue in its order on the first call; a later entry of a type would
    // replace an earlier one.
    static const std::unordered_map<FileActionType, const FileAction*> byType = [] {
        std::unordered_map<FileActionType, const FileAction*> map;
        for (const FileAction& action : catalogue()) {
            map.insert_or_assign(action.type(), &action);
        }
        return map;
    }();
    const auto found = byType.find(type);
    return found != byType.end() ? *found->second : catalogue().front();
}
