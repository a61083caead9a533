#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <QString>

// libmpv, loaded when the first player needs it instead of with the program: the library
// brings some two hundred libraries of its own, and the program's start would wait for them
// all (about 100 ms) before any window shows. Only the functions the players call.
struct MpvLibrary {
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;

    // The library with every function found, or null (`loadError()` says why). Loads once, from
    // any thread.
    static const MpvLibrary* get();
    static QString loadError();
    // libmpv's text of an error code, also when the library is missing.
    static QString errorText(int error);
};
