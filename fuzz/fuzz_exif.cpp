// The EXIF reader on any file head: it may find a time or nothing, never read past the bytes
// it was given (the sanitizers watch that), and a time it gives is a valid one.
#include "nas_sdk/photo_library/exif_date.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly these bytes, so that a read past them is caught.
    const QByteArray head(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QDateTime> taken = ExifDate::fromJpeg(head);
    if (taken && !taken->isValid()) {
        std::abort();
    }
    return 0;
}
