#pragma once

#include <QString>

#include <optional>

// What NasFS::handleDirWithExclude does to every entry of a folder except the excluded ones.
enum class ExcludeAction {
    copy, // "copy" into the target folder
    mv,   // "mv" into the target folder
    del,  // "del": no target folder
};

// The wire text, which is also the value's name: "copy", "mv" or "del".
inline QString toString(ExcludeAction action)
{
    switch (action) {
    case ExcludeAction::copy:
        return QStringLiteral("copy");
    case ExcludeAction::mv:
        return QStringLiteral("mv");
    case ExcludeAction::del:
        return QStringLiteral("del");
    }
    return QStringLiteral("del");
}

// The value of a wire text; none for any other text.
inline std::optional<ExcludeAction> excludeActionFrom(const QString& text)
{
    for (const ExcludeAction action : {ExcludeAction::copy, ExcludeAction::mv, ExcludeAction::del}) {
        if (toString(action) == text) {
            return action;
        }
    }
    return std::nullopt;
}
