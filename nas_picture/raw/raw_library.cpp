#include "nas_picture/raw/raw_library.h"

#include <QLibrary>

#include <memory>

namespace {

struct Loaded {
    std::unique_ptr<QLibrary> library;
    RawLibrary functions;
    bool complete = false;
    QString error;
};

template <class Function>
bool resolve(QLibrary& library, const char* name, Function& into, QString& error)
{
    into = reinterpret_cast<Function>(library.resolve(name));
    if (into == nullptr && error.isEmpty()) {
        error = QStringLiteral("LibRaw has no %1").arg(QLatin1String(name));
    }
    return into != nullptr;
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
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

const RawLibrary* RawLibrary::get()
{
    const Loaded& loaded = loadedOnce();
    return loaded.complete ? &loaded.functions : nullptr;
}

QString RawLibrary::loadError()
{
    return loadedOnce().error;
}
