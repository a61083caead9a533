#pragma once

#include <functional>
#include <memory>
#include <mutex>

// A process-wide factory of the per-worker instance of T that a worker uses when it has none of
// its own installed; set once at start-up, read by any worker. Safe to use from any thread.
template <class T>
class ProcessDefault {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    ProcessDefault() = delete;

    // An empty factory makes nothing.
    static void set(Factory factory)
    {
        const std::lock_guard lock(mutex());
        factoryOf() = std::move(factory);
    }

    // A new instance from the factory; none without a factory.
    static std::shared_ptr<T> make()
    {
        Factory factory;
        {
            const std::lock_guard lock(mutex());
            factory = factoryOf();
        }
        return factory ? factory() : nullptr;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static Factory& factoryOf()
    {
        static Factory factory;
        return factory;
    }
};
