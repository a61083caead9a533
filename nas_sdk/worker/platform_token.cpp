/*
 * Gives the UI worker a token built from one random id per process, keeps copies in other workers'
 * local state, and accepts a copy only if its id matches.
 */
#include "nas_sdk/worker/platform_token.h"

#include "nas_sdk/util/worker_context.h"

#include <QUuid>

namespace {

// What a worker holds once it has been given the UI worker's token.
struct PlatformBinding {
    std::optional<PlatformToken> token;
};

const QString& processTokenId()
{
    // Initialised once, even when workers race here, so all compare against the same id.
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return id;
}

} // namespace

std::optional<PlatformToken> PlatformToken::current()
{
    if (!WorkerContext::current().isUiWorker()) {
        return std::nullopt;
    }
    return PlatformToken(processTokenId());
}

void PlatformToken::bindToCurrentWorker(const PlatformToken& token)
{
    // An invalid token is ignored and leaves any earlier binding in place.
    if (token.isValid()) {
        WorkerContext::current().local<PlatformBinding>().token = token;
    }
}

bool PlatformToken::isBound()
{
    auto& context = WorkerContext::current();
    if (context.isUiWorker()) {
        return true;
    }
    const auto binding = context.instances().find<PlatformBinding>();
    return binding != nullptr && binding->token.has_value() && binding->token->id_ == processTokenId();
}
