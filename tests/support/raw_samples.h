#pragma once

#include <QByteArray>
#include <QSize>

// Synthetic camera RAW files for the tests: a little-endian DNG whose first IFD holds 16-bit
// Bayer (RGGB) data of a soft gradient with the DNG tags LibRaw needs, optionally followed by an
// IFD with a JPEG preview (or, for bad input, something that is no JPEG).
namespace RawSamples {

struct DngOptions {
    QSize size {64, 64};
    // The size the file declares (bad input); empty: the real one.
    QSize declared;
    enum class Preview { none, jpeg, notJpeg } preview = Preview::jpeg;
    QSize previewSize {32, 32};
};

QByteArray dng(const DngOptions& options = {});

} // namespace RawSamples
