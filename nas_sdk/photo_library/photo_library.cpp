/*
 * Holds the process's library in one slot under one mutex. current() fills an empty slot with a
 * folder library and install() overwrites it; holders of the earlier pointer keep that library
 * alive.
 */
#include "nas_sdk/photo_library/photo_library.h"

#include "nas_sdk/photo_library/folder_photo_library.h"

#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<PhotoLibrary>& installed()
{
    static std::shared_ptr<PhotoLibrary> library;
    return library;
}

} // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::current()
{
    const std::lock_guard lock(libraryMutex());
    std::shared_ptr<PhotoLibrary>& library = installed();
    // Also true after install(nullptr), so the next call makes a new default.
    if (!library) {
        library = std::make_shared<FolderPhotoLibrary>(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    }
    return library;
}

void PhotoLibrary::install(std::shared_ptr<PhotoLibrary> library)
{
    const std::lock_guard lock(libraryMutex());
    installed() = std::move(library);
}
