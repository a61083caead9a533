/*
 * Turns a captured exception into text by rethrowing it and catching it by type, and logs
 * unhandled errors under the calling worker's name.
 */
#include "nas_sdk/executor/error_text.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

QString errorText(const std::exception_ptr& error)
{
    // std::rethrow_exception requires a non-null pointer, so an empty one is answered first.
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void logUncaughtError(const std::exception_ptr& error)
{
    Log::e(QStringLiteral("Uncaught error in worker %1: %2").arg(WorkerContext::current().name(), errorText(error)));
}
