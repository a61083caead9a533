#pragma once

#include "app/image_loader/image_key.h"
#include "nas_core/file_type/images.h"

#include <QString>

class SdkFileItem;

// The 76 x 76 picture of one entry of a device listing. Pictures and videos are a network
// image (the thumbnail, or the full file for animated pictures) with the type icon of their
// extension shown while it loads and when it fails; other files are the icon of their
// extension; folders an icon of their kind (system and shared, dual backup, shared, system, the
// top of a USB disk, a plain folder).
struct EntryImage {
    ImageSpec icon;       // always set: the picture, or what stands in for it
    QString address;      // the network image, "" when the icon is all
    ImageSource source;   // the same picture as the image loader asks for it (no session)
    bool centred = false; // a USB folder's icon is centred in its cell
};

// `recycleEntry`: an entry of the recycle bin, whose folder flags count as false.
EntryImage getImage(const SdkFileItem& entry, bool recycleEntry = false);
