/*
 * Holds the controllers in one vector in order of registration, which is what makes newest-first
 * release possible. Look-ups are linear, by type and tag. Releasing drops the registry's share
 * only; a controller still held elsewhere lives on.
 */
#include "nas_core/state/controller_registry.h"

#include <algorithm>

ControllerRegistry& ControllerRegistry::global()
{
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::endScope(ScopeId scope)
{
    // Searched from the back, so the innermost opening goes when an id is open twice.
    const auto found = std::find(openScopes_.rbegin(), openScopes_.rend(), scope);
    if (found != openScopes_.rend()) {
        // base() points one element past its reverse iterator, so stepping on first makes it name
        // the found element.
        openScopes_.erase(std::next(found).base());
    }
}

void ControllerRegistry::releaseScope(ScopeId scope)
{
    // 0 marks controllers put outside any scope.
    if (scope == 0) {
        return;
    }
    // Taken out first and released afterwards, newest first: a controller's destructor may use
    // the registry.
    std::vector<std::shared_ptr<QObject>> released;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->scope == scope && !it->permanent) {
            released.push_back(std::move(it->controller));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    while (!released.empty()) {
        released.pop_back();
    }
}

void ControllerRegistry::clear()
{
    while (!entries_.empty()) {
        // Held until the entry is gone, so a destructor that calls the registry finds entries_
        // intact; the loop also takes whatever it adds.
        const auto released = std::move(entries_.back().controller);
        entries_.pop_back();
    }
}

const ControllerRegistry::Entry* ControllerRegistry::findEntry(std::type_index type, const QString& tag) const
{
    for (const Entry& entry : entries_) {
        if (entry.type == type && entry.tag == tag) {
            return &entry;
        }
    }
    return nullptr;
}

bool ControllerRegistry::removeEntry(std::type_index type, const QString& tag, bool force)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->type == type && it->tag == tag) {
            if (it->permanent && !force) {
                return false;
            }
            const auto released = std::move(it->controller);
            entries_.erase(it);
            return true;
        }
    }
    return false;
}
