#pragma once

#include <QString>

#include <functional>
#include <memory>

class ImageLoader;

// What the library's picture views load through: the device's image loader (the file page's),
// and the signed-in user's name, under which the device gives a file's thumbnail. A page makes
// one and hands it to its tiles.
struct PosterImages {
    std::shared_ptr<ImageLoader> images;
    std::function<QString()> uname;

    // The worker's loader and the signed-in user of UserRepository.
    static PosterImages current();
};
