#pragma once

#include <QString>

#include <optional>

// The UI worker's permission to call the platform services. Only the UI worker has one; a
// background worker started by it receives a copy in its start message and binds it, after which
// platform services may be called from that worker too. Code that must know whether it runs in
// the UI worker asks WorkerContext::isUiWorker() (or current()), not isBound().
class PlatformToken {
public:
    // An invalid token, for default-constructed messages.
    PlatformToken() = default;

    // The token of the calling worker: present on the UI worker only.
    static std::optional<PlatformToken> current();

    // Lets the calling background worker reach the platform services.
    static void bindToCurrentWorker(const PlatformToken& token);
    // Whether the calling worker may reach the platform services.
    static bool isBound();

    bool isValid() const { return !id_.isEmpty(); }
    friend bool operator==(const PlatformToken&, const PlatformToken&) = default;

private:
    explicit PlatformToken(QString id)
        : id_(std::move(id))
    {
    }

    QString id_;
};
