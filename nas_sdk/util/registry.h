#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

// A type-keyed holder of shared instances: at most one instance per type.
// Used by one thread at a time (the controller registry lives on the UI thread, each
// worker context on its own worker); it takes no locks.
// Instances are released in the reverse order of their insertion, so a later instance
// may rely on an earlier one (for example on the worker's log) while it is destroyed.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { clear(); }

    // Stores the instance under T, replacing (and releasing) any earlier one; returns it.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> instance)
    {
        const std::type_index key(typeid(T));
        if (auto* entry = findEntry(key)) {
            entry->instance = instance;
            return instance;
        }
        entries_.push_back(Entry {key, instance});
        return instance;
    }

    // The instance stored under T, or null.
    template <class T>
    std::shared_ptr<T> find() const
    {
        const auto* entry = findEntry(std::type_index(typeid(T)));
        return entry == nullptr ? nullptr : std::static_pointer_cast<T>(entry->instance);
    }

    // The instance stored under T, made by the factory (a callable returning shared_ptr<T>)
    // when there is none yet.
    template <class T, class Factory>
    std::shared_ptr<T> findOrCreate(Factory&& factory)
    {
        if (auto existing = find<T>()) {
            return existing;
        }
        return put<T>(std::forward<Factory>(factory)());
    }

    template <class T>
    std::shared_ptr<T> findOrCreate()
    {
        return findOrCreate<T>([] { return std::make_shared<T>(); });
    }

    template <class T>
    bool contains() const
    {
        return findEntry(std::type_index(typeid(T))) != nullptr;
    }

    // Removes the instance stored under T; true when there was one.
    template <class T>
    bool remove()
    {
        const std::type_index key(typeid(T));
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                const auto released = std::move(it->instance);
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Releases every instance, the newest first.
    void clear()
    {
        while (!entries_.empty()) {
            const auto released = std::move(entries_.back().instance);
            entries_.pop_back();
        }
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::type_index key;
        std::shared_ptr<void> instance;
    };

    Entry* findEntry(std::type_index key)
    {
        for (auto& entry : entries_) {
            if (entry.key == key) {
                return &entry;
            }
        }
        return nullptr;
    }
    const Entry* findEntry(std::type_index key) const
    {
        for (const auto& entry : entries_) {
            if (entry.key == key) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
};
