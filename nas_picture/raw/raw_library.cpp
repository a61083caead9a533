/*
 * Loads LibRaw at run time and hands out its functions as one table, all or nothing. The first
 * call of get() or loadError() runs load() through loadedOnce(); later calls read the same stored
 * result, a failure included.
 */
#include "nas_picture/raw/raw_library.h"

#include "nas_sdk/util/library_function.h"

#include <QLibrary>

#include <memory>

namespace {

struct Loaded {
    std::unique_ptr<QLibrary> library;
    RawLibrary functions;
    bool complete = false;
    QString error;
};

bool resolve(QLibrary& library, const char* name, auto& into, QString& error)
{
    return resolveLibraryFunction(library, name, into, error, QLatin1String("LibRaw"));
}

Loaded load()
{
    Loaded loaded;
    // Stays loaded for the life of the program (decodes may run on pool threads until its end).
    loaded.library = std::make_unique<QLibrary>(QStringLiteral("raw_r"), LIBRAW_SHLIB_CURRENT);
    if (!loaded.library->load()) {
        loaded.error = loaded.library->errorString();
        return loaded;
    }
    QLibrary& library = *loaded.library;
    RawLibrary& f = loaded.functions;
    QString& error = loaded.error;
    // `&=` does not short-circuit, so each function is looked up even after one was missing; a
    // single miss leaves the table incomplete.
    bool all = true;
    all &= resolve(library, "libraw_init", f.init, error);
    all &= resolve(library, "libraw_close", f.close, error);
    all &= resolve(library, "libraw_open_file", f.openFile, error);
    all &= resolve(library, "libraw_unpack_thumb", f.unpackThumb, error);
    all &= resolve(library, "libraw_unpack", f.unpack, error);
    all &= resolve(library, "libraw_dcraw_process", f.dcrawProcess, error);
    all &= resolve(library, "libraw_dcraw_make_mem_image", f.dcrawMakeMemImage, error);
    all &= resolve(library, "libraw_dcraw_clear_mem", f.dcrawClearMem, error);
    loaded.complete = all;
    return loaded;
}

const Loaded& loadedOnce()
{
    // The language runs this initialisation once even when several threads arrive together; the
    // others wait for it.
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

const RawLibrary* RawLibrary::get()
{
    const Loaded& loaded = loadedOnce();
    // Points into the static record, so callers may keep it and must not delete it.
    return loaded.complete ? &loaded.functions : nullptr;
}

QString RawLibrary::loadError()
{
    return loadedOnce().error;
}
