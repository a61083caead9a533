#pragma once

#include "nas_core/state/page_guard.h"

class ControllerRegistry;
class DialogHost;
class Router;

// What every page is given when it is built: the navigator it is on, the dialog overlay of its
// window and the registry its controllers live in. A page hands it (or the parts it needs) to
// the children it makes; nothing walks up the widget tree to find these, and children report to
// their page through signals. Any of them may be null in a test that does not need it.
//
// Asynchronous code of pages, their children and their controllers follows one rule, with one
// guard (PageGuard, nas_core/state/page_guard.h) and no other kind of liveness check:
//   - a coroutine takes a PageGuard of every object it will touch before its first co_await and
//     returns at once when the guard fails after any co_await;
//   - a continuation of a task goes through whenAlive();
//   - a callback that may run once its owner is gone (a dialog's close callback, a timer, a
//     signal of an object that outlives the owner) captures a PageGuard and checks it first.
// A page that is closed mid-request therefore changes nothing, and shows nothing.
//
//     const PageGuard alive {this, controller.get()};
//     auto loading = NasFS::fileGet(path);
//     const auto answer = co_await std::move(loading);
//     if (!alive) co_return;
struct PageContext {
    Router* router = nullptr;
    DialogHost* dialogs = nullptr;
    ControllerRegistry* controllers = nullptr;
};
