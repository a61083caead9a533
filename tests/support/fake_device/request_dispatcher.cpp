/*
 * Runs a request through a fixed sequence: the away check, the route lookup, reading the body,
 * logging, a possible misbehaviour, the session check and the route's handler. Both public
 * `handle` overloads end in `dispatch`, which tells them apart by whether a content reader is
 * given. The route is looked up before the body is read because its options decide who reads it.
 * The log, misbehaviour table and stop signal are held by reference and must outlive the
 * dispatcher. Exceptions from the steps after the away check become an internalError answer with
 * status 500.
 */
#include "tests/support/fake_device/request_dispatcher.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/http_answer_writer.h"

#include <httplib.h>

#include <array>
#include <exception>
#include <string_view>

namespace {

// Headers that cpp-httplib adds to a request itself.
bool isAddedByServer(std::string_view name)
{
    // The comparison is exact and case-sensitive, so a client header that differs from these names
    // in case is still recorded.
    static constexpr std::array<std::string_view, 4> kAdded{"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    for (const auto added : kAdded) {
        if (name == added) {
            return true;
        }
    }
    return false;
}

RecordedRequest recordOf(const httplib::Request& request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    // The query is parsed from the full target, as `path` no longer carries it.
    recorded.query = QueryText::parse(request.target);
    for (const auto& [name, value] : request.headers) {
        if (!isAddedByServer(name)) {
            recorded.headers.emplace_back(name, value);
        }
    }
    // For a request handled through a content reader this body is not filled yet; `dispatch`
    // appends the bytes or logs them as they stream.
    recorded.body = request.body;
    return recorded;
}

// An answer for a connection given up while the device stops: the body is declared and never
// sent, so the client sees the connection close.
void abandon(const httplib::Request& request, httplib::Response& response)
{
    DeviceAnswer answer;
    answer.status = 503;
    // The final 0 is the number of body bytes to send before the cut.
    HttpAnswerWriter::write(std::move(answer), request, response, 0);
}

} // namespace

RequestDispatcher::RequestDispatcher(const RouteTable& routes, MisbehaviourTable& misbehaviours, RequestLog& log,
    StopSignal& stopSignal, SessionCredentials session)
    : routes_(routes)
    , misbehaviours_(misbehaviours)
    , log_(log)
    , stopSignal_(stopSignal)
    , session_(std::move(session))
{
}

void RequestDispatcher::setAway(std::function<bool()> away)
{
    const std::lock_guard lock(awayMutex_);
    away_ = std::move(away);
}

bool RequestDispatcher::isAway() const
{
    std::function<bool()> away;
    {
        const std::lock_guard lock(awayMutex_);
        // The callback is copied under the lock and called after it is released, so a slow
        // callback does not block setAway, and one that calls setAway itself does not deadlock.
        away = away_;
    }
    return away && away();
}

void RequestDispatcher::handle(const httplib::Request& request, httplib::Response& response) const
{
    dispatch(request, response, nullptr);
}

void RequestDispatcher::handle(
    const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& contentReader) const
{
    dispatch(request, response, &contentReader);
}

void RequestDispatcher::dispatch(
    const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* contentReader) const
{
    if (isAway()) {
        abandon(request, response);
        return;
    }
    try {
        RecordedRequest recorded = recordOf(request);
        const auto method = httpMethodFrom(request.method);
        // `find` returns a copy of the route, so it stays valid even if routes are added while
        // this request is being served. An unknown method counts as no route.
        const auto route = method.has_value() ? routes_.find(*method, request.path) : std::nullopt;
        const bool streams = contentReader != nullptr && route.has_value() && route->options.streamsBody;
        // Bodies for unknown routes are read here as well, so the log holds them in full even
        // though the answer will be 404.
        if (contentReader != nullptr && !streams) {
            const bool read = (*contentReader)([&recorded](const char* data, std::size_t size) {
                recorded.body.append(data, size);
                return true;
            });
            if (!read) {
                // The part of the body that did arrive is still logged, and no answer is written.
                log_.append(std::move(recorded));
                return; // the client went away in the middle of the body
            }
        }
        // The log gets a copy because the handler still needs `recorded`. The index lets a
        // streaming route add its body to the logged entry later.
        const auto index = log_.append(recorded);

        std::optional<std::size_t> cutAfter;
        StopSignal* stallUntil = nullptr;
        // Taken after logging and before the route and session checks, so a misbehaving request is
        // still recorded, and a misbehaviour can be set for a path that has no route.
        if (const auto misbehaviour = misbehaviours_.take(request.path); misbehaviour.has_value()) {
            switch (misbehaviour->kind) {
            case Misbehaviour::Kind::delay:
                // A false result means the stop signal ended the sleep, so the connection is given
                // up instead of answered late.
                if (!stopSignal_.sleepFor(misbehaviour->delay)) {
                    abandon(request, response);
                    return;
                }
                break;
            case Misbehaviour::Kind::hang:
                stopSignal_.waitUntilRaised();
                abandon(request, response);
                return;
            case Misbehaviour::Kind::cutBodyShort:
                // The handler still runs and has its full effect; only the sending of its answer
                // is cut after this many bytes.
                cutAfter = misbehaviour->bytesSent;
                break;
            case Misbehaviour::Kind::stallBody:
                cutAfter = misbehaviour->bytesSent;
                // As with a cut body, but the writer also gets the stop signal to wait on once the
                // bytes are out.
                stallUntil = &stopSignal_;
                break;
            case Misbehaviour::Kind::hold:
                // A missing gate is treated like a device that stops during the wait: the request
                // is abandoned.
                if (!misbehaviour->gate || !misbehaviour->gate->waitUntilOpen(stopSignal_)) {
                    abandon(request, response);
                    return;
                }
                break;
            // The prepared answer replaces the handler entirely, so neither the session is checked
            // nor the device's state touched.
            case Misbehaviour::Kind::answer: {
                DeviceAnswer answer;
                answer.status = misbehaviour->status;
                answer.contentType = misbehaviour->contentType;
                answer.body = misbehaviour->body;
                answer.headers = misbehaviour->headers;
                HttpAnswerWriter::write(std::move(answer), request, response);
                return;
            }
            case Misbehaviour::Kind::chunked:
                HttpAnswerWriter::writeChunked(misbehaviour->body, misbehaviour->bytesSent, misbehaviour->contentType,
                    misbehaviour->sent, response);
                return;
            case Misbehaviour::Kind::trickle:
                HttpAnswerWriter::writeTrickle(misbehaviour->body, misbehaviour->delay, misbehaviour->contentType,
                    misbehaviour->sent, stopSignal_, response);
                return;
            }
        }

        if (!route.has_value()) {
            HttpAnswerWriter::write(DeviceEnvelope::failure(DeviceCodes::notFound, 404), request, response, cutAfter, stallUntil);
            return;
        }
        // Dereferences `contentReader`, which is valid because this reader is passed on only when
        // `streams` is true, and that requires a non-null pointer.
        const BodyReader bodyReader = [this, contentReader, index](const BodyChunkReceiver& receiver) {
            return (*contentReader)([this, index, &receiver](const char* data, std::size_t size) {
                const std::string_view chunk(data, size);
                // Logged before the receiver sees the chunk, so the log also holds the chunk at
                // which the receiver stops the reading.
                log_.appendBody(index, chunk);
                return receiver(chunk);
            });
        };
        HttpAnswerWriter::write(answer(*route, recorded, streams ? &bodyReader : nullptr), request, response, cutAfter,
            stallUntil);
    } catch (const std::exception&) {
        // Starts from an empty response so that headers or a body set before the exception do not
        // leak into the error answer.
        response = httplib::Response();
        HttpAnswerWriter::write(DeviceEnvelope::failure(DeviceCodes::internalError, 500), request, response);
    }
}

DeviceAnswer RequestDispatcher::answer(
    const Route& route, const RecordedRequest& recorded, const BodyReader* bodyReader) const
{
    // A refused request never reaches the handler, so for a streaming route its body is left
    // unread.
    if (route.options.access == RouteAccess::session && !hasSession(recorded)) {
        return DeviceEnvelope::failure(DeviceCodes::sidInvalid, route.options.refusalStatus);
    }
    return route.handler(DeviceRequest{recorded, route.pattern.rest(recorded.path), bodyReader});
}

bool RequestDispatcher::hasSession(const RecordedRequest& recorded) const
{
    // A missing parameter gives an empty optional, which equals no string, so leaving out `sid` or
    // `nas` fails even if the expected value is empty.
    return recorded.queryValue("sid") == session_.sid && recorded.queryValue("nas") == session_.nas;
}
