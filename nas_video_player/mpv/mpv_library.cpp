/*
 * Loads libmpv at run time and collects its functions in one table, so the program can start
 * without the library. The first call of get(), loadError() or errorText() does the loading, and
 * all later calls share that result, including a failure. The table is handed out only if every
 * function was found; otherwise get() returns null, which callers must check.
 */
#include "nas_video_player/mpv/mpv_library.h"

#include "nas_sdk/util/library_function.h"

#include <QLibrary>

#include <memory>

namespace {

// The pointers in functions lead into library, so the two are kept together.
struct Loaded {
    std::unique_ptr<QLibrary> library;
    MpvLibrary functions;
    bool complete = false;
    QString error;
};

// The target is a template parameter because each function pointer has its own type.
bool resolve(QLibrary& library, const char* name, auto& into, QString& error)
{
    return resolveLibraryFunction(library, name, into, error, QLatin1String("libmpv"));
}

Loaded load()
{
    Loaded loaded;
    // The library stays loaded for the life of the program (players may live until its end).
    loaded.library = std::make_unique<QLibrary>(QStringLiteral("mpv"), 2);
    // The 2 given to QLibrary is the major version, which on Linux means libmpv.so.2. On failure
    // complete stays false and only the error text is of use.
    if (!loaded.library->load()) {
        loaded.error = loaded.library->errorString();
        return loaded;
    }
    QLibrary& library = *loaded.library;
    MpvLibrary& f = loaded.functions;
    QString& error = loaded.error;
    bool all = true;
    // With &= each name is looked up even after a miss, and a single miss leaves all false to the
    // end.
    all &= resolve(library, "mpv_create", f.create, error);
    all &= resolve(library, "mpv_initialize", f.initialize, error);
    all &= resolve(library, "mpv_terminate_destroy", f.terminateDestroy, error);
    all &= resolve(library, "mpv_set_option_string", f.setOptionString, error);
    all &= resolve(library, "mpv_request_log_messages", f.requestLogMessages, error);
    all &= resolve(library, "mpv_observe_property", f.observeProperty, error);
    all &= resolve(library, "mpv_set_wakeup_callback", f.setWakeupCallback, error);
    all &= resolve(library, "mpv_wait_event", f.waitEvent, error);
    all &= resolve(library, "mpv_command_async", f.commandAsync, error);
    all &= resolve(library, "mpv_set_property_async", f.setPropertyAsync, error);
    all &= resolve(library, "mpv_error_string", f.errorString, error);
    all &= resolve(library, "mpv_render_context_create", f.renderContextCreate, error);
    all &= resolve(library, "mpv_render_context_free", f.renderContextFree, error);
    all &= resolve(library, "mpv_render_context_set_update_callback", f.renderContextSetUpdateCallback, error);
    all &= resolve(library, "mpv_render_context_update", f.renderContextUpdate, error);
    all &= resolve(library, "mpv_render_context_render", f.renderContextRender, error);
    loaded.complete = all;
    return loaded;
}

// A local static is initialised once, on first use; if several threads arrive together, the others
// wait for load() to finish. A failed load is therefore not tried again.
const Loaded& loadedOnce()
{
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

const MpvLibrary* MpvLibrary::get()
{
    const Loaded& loaded = loadedOnce();
    // The pointer leads into the static result: callers neither free it nor need to copy the
    // table.
    return loaded.complete ? &loaded.functions : nullptr;
}

QString MpvLibrary::loadError()
{
    return loadedOnce().error;
}

// Works without the library too: error -13 then reads "libmpv error -13".
QString MpvLibrary::errorText(int error)
{
    const MpvLibrary* mpv = get();
    return mpv != nullptr ? QString::fromUtf8(mpv->errorString(error)) : QStringLiteral("libmpv error %1").arg(error);
}
