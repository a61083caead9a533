#pragma once

#include <libraw/libraw.h>

#include <QString>

// LibRaw, loaded when the first camera RAW file is decoded instead of with the program: the
// first screens never need it, and it brings its colour and JPEG libraries along. Only the
// functions the decoder calls.
struct RawLibrary {
    decltype(&::libraw_init) init = nullptr;
    decltype(&::libraw_close) close = nullptr;
    decltype(&::libraw_open_file) openFile = nullptr;
    decltype(&::libraw_unpack_thumb) unpackThumb = nullptr;
    decltype(&::libraw_unpack) unpack = nullptr;
    decltype(&::libraw_dcraw_process) dcrawProcess = nullptr;
    decltype(&::libraw_dcraw_make_mem_image) dcrawMakeMemImage = nullptr;
    decltype(&::libraw_dcraw_clear_mem) dcrawClearMem = nullptr;

    // The library with every function found, or null (`loadError()` says why). Loads once, from
    // any thread.
    static const RawLibrary* get();
    static QString loadError();
};
