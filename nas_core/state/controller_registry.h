#pragma once

#include <QObject>
#include <QString>

#include <concepts>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

// The registry of page controllers, keyed by type and an optional tag. It sits beside the device
// library's per-worker Registry (which holds one instance per type for the workers' services):
// controllers need tags, permanence and release with their route, which that one has no notion of.
//
// - put: registers when no controller of that type and tag exists, else keeps the existing one
//   and returns it (the new one is dropped). A controller with an `onInit()` gets it called once,
//   right after its registration.
// - A controller put while a route scope is open (the router opens one while it builds a page)
//   belongs to that route and is released when the route is released, unless it was put as
//   permanent. Controllers put outside any scope live until removed.
// Used on the UI thread only.
class ControllerRegistry {
public:
    enum class Lifetime { route, permanent };
    using ScopeId = quint64;

    ControllerRegistry() = default;
    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;
    ~ControllerRegistry() { clear(); }

    // The registry of the application's screens.
    static ControllerRegistry& global();

    template <class T>
        requires std::derived_from<T, QObject>
    std::shared_ptr<T> put(std::shared_ptr<T> controller, const QString& tag = {},
        Lifetime lifetime = Lifetime::route)
    {
        if (auto existing = find<T>(tag)) {
            return existing;
        }
        if (controller == nullptr) {
            return nullptr;
        }
        const bool permanent = lifetime == Lifetime::permanent;
        entries_.push_back(Entry {std::type_index(typeid(T)), tag, controller,
            permanent ? ScopeId {0} : currentScope(), permanent});
        if constexpr (requires(T & c) { c.onInit(); }) {
            controller->onInit();
        }
        return controller;
    }

    template <class T>
        requires std::derived_from<T, QObject>
    std::shared_ptr<T> putPermanent(std::shared_ptr<T> controller, const QString& tag = {})
    {
        return put<T>(std::move(controller), tag, Lifetime::permanent);
    }

    // The registered controller, or null.
    template <class T>
    std::shared_ptr<T> find(const QString& tag = {}) const
    {
        const Entry* entry = findEntry(std::type_index(typeid(T)), tag);
        return entry == nullptr ? nullptr : std::static_pointer_cast<T>(entry->controller);
    }

    template <class T>
    bool isRegistered(const QString& tag = {}) const
    {
        return findEntry(std::type_index(typeid(T)), tag) != nullptr;
    }

    // Removes a controller; a permanent one only when `force` is set. True when one was removed.
    template <class T>
    bool remove(const QString& tag = {}, bool force = false)
    {
        return removeEntry(std::type_index(typeid(T)), tag, force);
    }

    // Route scopes. begin/end bracket the building of one route's page; nested brackets are
    // allowed (the innermost scope receives the controllers).
    ScopeId newScope() { return ++lastScope_; }
    void beginScope(ScopeId scope) { openScopes_.push_back(scope); }
    void endScope(ScopeId scope);
    // Releases every non-permanent controller of the scope, the newest first.
    void releaseScope(ScopeId scope);

    // Releases everything, permanent controllers included, the newest first.
    void clear();
    std::size_t size() const { return entries_.size(); }

    // Opens a scope for the lifetime of the object.
    class ScopeGuard {
    public:
        ScopeGuard(ControllerRegistry& registry, ScopeId scope)
            : registry_(registry)
            , scope_(scope)
        {
            registry_.beginScope(scope_);
        }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
        ~ScopeGuard() { registry_.endScope(scope_); }

    private:
        ControllerRegistry& registry_;
        ScopeId scope_;
    };

private:
    struct Entry {
        std::type_index type;
        QString tag;
        std::shared_ptr<QObject> controller;
        ScopeId scope = 0;
        bool permanent = false;
    };

    ScopeId currentScope() const { return openScopes_.empty() ? ScopeId {0} : openScopes_.back(); }
    const Entry* findEntry(std::type_index type, const QString& tag) const;
    bool removeEntry(std::type_index type, const QString& tag, bool force);

    std::vector<Entry> entries_;
    std::vector<ScopeId> openScopes_;
    ScopeId lastScope_ = 0;
};
