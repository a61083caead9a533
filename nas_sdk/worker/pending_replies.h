#pragma once

#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/result.h"

#include <QFuture>
#include <QString>
#include <QtGlobal>

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Why an ask got no reply from its service.
struct AskError {
    enum class Kind {
        unavailable, // the service could not be reached (not started, not found, stopped)
        ended,       // the asking side ended before the reply came
        failed,      // the service raised an error while answering
    };

    Kind kind = Kind::failed;
    QString error;
    // Where the service raised it, for failures.
    QString where;
};

template <class Reply>
using AskResult = Result<Reply, AskError>;

// The asks of one client that wait for their replies, by id: each gets its reply or an error
// exactly once. Ids are fresh (never one that is still waiting). Destroying the book fails every
// waiting ask with Kind::ended, so none waits for ever.
//
// Use it on its owner's worker. An ask's continuation runs after its entry is removed, so it
// may add or settle other asks.
template <class Reply, class Id = quint64>
class PendingReplies {
public:
    using Outcome = AskResult<Reply>;
    using Handler = std::function<void(Outcome)>;
    using IdSource = std::function<Id()>;

    PendingReplies()
        requires std::integral<Id>
        : nextId_([counter = Id(0)]() mutable { return ++counter; })
    {
    }
    // `nextId` draws candidate ids (e.g. random UUIDs); ids still waiting are drawn again.
    explicit PendingReplies(IdSource nextId)
        : nextId_(std::move(nextId))
    {
    }
    PendingReplies(const PendingReplies&) = delete;
    PendingReplies& operator=(const PendingReplies&) = delete;
    ~PendingReplies() { failAll(AskError {AskError::Kind::ended, QStringLiteral("the asker ended before the reply"), {}}); }

    // Adds an ask whose outcome goes to `onOutcome`; gives its id.
    Id add(Handler onOutcome)
    {
        Id id = nextId_();
        while (waiting_.contains(id)) {
            id = nextId_();
        }
        waiting_.emplace(id, std::move(onOutcome));
        return id;
    }

    // Adds an ask whose outcome completes the returned future.
    std::pair<Id, QFuture<Outcome>> add()
    {
        auto completer = std::make_shared<Completer<Outcome>>();
        QFuture<Outcome> future = completer->future();
        const Id id = add([completer](Outcome outcome) { completer->complete(std::move(outcome)); });
        return {id, std::move(future)};
    }

    // Routes a reply; false when no ask waits under `id` (answered already, or another client's).
    bool resolve(const Id& id, Reply reply) { return settle(id, Outcome(std::move(reply))); }
    bool fail(const Id& id, AskError error) { return settle(id, Outcome(std::move(error))); }

    // Fails every waiting ask with `error`, asks added meanwhile by the continuations too.
    void failAll(const AskError& error)
    {
        while (!waiting_.empty()) {
            for (auto& [id, handler] : std::exchange(waiting_, {})) {
                handler(Outcome(error));
            }
        }
    }

    std::size_t size() const { return waiting_.size(); }
    bool contains(const Id& id) const { return waiting_.contains(id); }

private:
    bool settle(const Id& id, Outcome outcome)
    {
        const auto found = waiting_.find(id);
        if (found == waiting_.end()) {
            return false;
        }
        const Handler handler = std::move(found->second);
        waiting_.erase(found);
        handler(std::move(outcome));
        return true;
    }

    IdSource nextId_;
    std::map<Id, Handler> waiting_;
};
