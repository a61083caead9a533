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
// Asynchronous code of pages, their children and their controllers follows one rule: a
// coroutine takes a PageGuard of every object it will touch before its first co_await and
// returns at once when the guard fails after any co_await; a continuation goes through
// whenAlive(). A page that is closed mid-request therefore changes nothing, and shows nothing.
struct PageContext {
    Router* router = nullptr;
    DialogHost* dialogs = nullptr;
    ControllerRegistry* controllers = nullptr;
};
