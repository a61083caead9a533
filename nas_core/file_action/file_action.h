#pragma once

#include "nas_core/file_action/file_action_type.h"

#include <QString>

#include <utility>

// One entry of the file action catalogue: the title in the language of the moment the catalogue
// was built, the icon's asset name and the action. Fixed once made.
class FileAction {
public:
    FileAction(QString title, QString icon, FileActionType type)
        : title_(std::move(title))
        , icon_(std::move(icon))
        , type_(type)
    {
    }

    const QString& title() const { return title_; }
    const QString& icon() const { return icon_; }
    FileActionType type() const { return type_; }

    friend bool operator==(const FileAction&, const FileAction&) = default;

private:
    QString title_;
    QString icon_;
    FileActionType type_;
};
