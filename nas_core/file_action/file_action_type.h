#pragma once

#include <QString>

// Every action the file menus and bars may offer. `delete_` and `private_` carry an underscore
// because their plain names are C++ keywords. The order is of no meaning: nothing stores it.
enum class FileActionType {
    more,
    zoomIn,
    zoomOut,
    rotate,
    lookOrigin,
    createFolder,
    delete_,
    rename,
    copy,
    move,
    detail,
    shortcut,
    unShortcut,
    quicklySharing,
    upload,
    uploaded,
    download,
    downloaded,
    backup,
    pass,
    private_,
    share,
    unShare,
    dual,
    unDual,
    externalShare,
    blackDeletePhoto,
    blackDetailPhoto,
    deletePhoto,
    copyPhoto,
    movePhoto,
    detailPhoto,
    shortcutPhoto,
    renamePhoto,
    morePhoto,
    uploadPhoto,
    downloadPhoto,
    passPhoto,
    privatePhoto,
    sharePhoto,
    addPhoto,
    fileShare,
};

// The value's name without the underscore ("zoomIn", "delete"), for object names and logs.
QString toString(FileActionType type);
