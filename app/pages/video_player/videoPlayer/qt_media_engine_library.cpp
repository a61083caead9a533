/*
 * Loads the shared library with the Qt Multimedia engine on the first call of either public
 * function, keeps the outcome for the rest of the run, and makes engines through the entry point
 * resolved from it.
 */
#include "app/pages/video_player/videoPlayer/qt_media_engine_library.h"

#include "nas_core/util/module_path.h"

#include <QLibrary>

#ifndef NAS_QT_MEDIA_MODULE_DIR
#define NAS_QT_MEDIA_MODULE_DIR ""
#endif

namespace {

struct Module {
    std::unique_ptr<QLibrary> library;
    QtMediaModule::CreateFunction create = nullptr;
    QString error;
};

Module load()
{
    Module module;
    // Stays loaded for the life of the program (engines may live until its end).
    module.library = std::make_unique<QLibrary>(
        modulePath(QLatin1String(QtMediaModule::fileName), QStringLiteral(NAS_QT_MEDIA_MODULE_DIR)));
    if (!module.library->load()) {
        module.error = module.library->errorString();
        return module;
    }
    // The cast is unchecked here; the module's own static_assert holds the entry point to this
    // type.
    module.create = reinterpret_cast<QtMediaModule::CreateFunction>(module.library->resolve(QtMediaModule::createEntry));
    if (module.create == nullptr) {
        module.error = module.library->errorString();
    }
    return module;
}

const Module& moduleOnce()
{
    // Initialised once even when threads race for the first call; a failed load is kept too, so
    // later calls return null without another attempt.
    static const Module module = load();
    return module;
}

} // namespace

namespace QtMediaEngineLibrary {

std::unique_ptr<QtMediaEngine> create(bool withAudio, QtMediaEngine::Listener listener)
{
    const Module& module = moduleOnce();
    std::unique_ptr<QtMediaEngine> engine;
    if (module.create != nullptr) {
        module.create(withAudio, std::move(listener), &engine);
    }
    return engine;
}

QString loadError()
{
    return moduleOnce().error;
}

} // namespace QtMediaEngineLibrary
