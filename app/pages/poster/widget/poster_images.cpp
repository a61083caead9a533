/*
 * Pairs the current image loader with a callback that looks the user up at each call, giving an
 * empty name without a repository.
 */
#include "app/pages/poster/widget/poster_images.h"

#include "app/image_loader/image_loader.h"
#include "nas_sdk/repository/user_repository.h"

PosterImages PosterImages::current()
{
    PosterImages made;
    made.images = ImageLoader::current();
    made.uname = [] {
        const auto users = UserRepository::instance();
        return users != nullptr ? users->uname() : QString();
    };
    return made;
}
