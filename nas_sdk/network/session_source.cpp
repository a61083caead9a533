/*
 * Gives each worker its session source and implements the fixed one, which keeps a user in memory.
 * An installed source goes before the process-wide factory, and that before the fixed source.
 */
#include "nas_sdk/network/session_source.h"

#include "nas_sdk/util/process_default.h"
#include "nas_sdk/util/worker_context.h"

#include <utility>

std::shared_ptr<SessionSource> SessionSource::current()
{
    return WorkerContext::current().instances().findOrCreate<SessionSource>([]() -> std::shared_ptr<SessionSource> {
        // An empty pointer here falls through to the fixed source, so the creator does not fail
        // for want of a factory.
        if (auto made = ProcessDefault<SessionSource>::make()) {
            return made;
        }
        return std::make_shared<FixedSessionSource>();
    });
}

void SessionSource::install(std::shared_ptr<SessionSource> source)
{
    WorkerContext::current().instances().put<SessionSource>(std::move(source));
}

void SessionSource::setDefaultFactory(Factory factory)
{
    ProcessDefault<SessionSource>::set(std::move(factory));
}

FixedSessionSource::FixedSessionSource(CurrentUser user)
    : user_(std::move(user))
{
}

QCoro::Task<Result<SessionSource::CurrentUser, QString>> FixedSessionSource::currentUser()
{
    // A copy: g++ 12 moves from a member named in co_return.
    CurrentUser user = user_;
    co_return Result<CurrentUser, QString>(std::move(user));
}

QCoro::Task<Result<void, QString>> FixedSessionSource::signOut()
{
    // Counted even with nobody signed in; afterwards currentUser() still succeeds, with an empty
    // user.
    ++signOutCount_;
    user_.reset();
    co_return Result<void, QString>();
}
