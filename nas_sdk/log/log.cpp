#include "nas_sdk/log/log.h"

#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/log/log_writer.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/json_depth.h"
#include "nas_sdk/util/worker_context.h"

#include <utility>

LogMessage::LogMessage(const nlohmann::ordered_json& json)
{
    // Compact; bytes that are not UTF-8 become U+FFFD instead of failing the message. Writing
    // recurses, so a tree built in code deeper than parsed JSON can be is cut first.
    const auto dump = [](const nlohmann::ordered_json& value) {
        return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    };
    text_ = JsonDepth::nestsTooDeep(json) ? dump(JsonDepth::cut(json)) : dump(json);
}

void Log::log(LogLevel level, const LogMessage& message)
{
    instance().write(level, message);
}

Log& Log::instance()
{
    WorkerContext& worker = WorkerContext::current();
    return *worker.instances().findOrCreate<Log>([&worker] { return std::shared_ptr<Log>(LogImpl::start(worker)); });
}

Log::Log(Clock& clock)
    : clock_(clock)
{
}

Log::~Log()
{
    // Whatever still waits is written before the worker ends; the writer's file output then
    // writes out its own collected lines.
    if (writer_) {
        writePending();
    }
}

void Log::write(LogLevel level, const LogMessage& message)
{
    // Read without a local time: the line is put in local time as it is written.
    LogMsg logged {level, message, QDateTime::fromMSecsSinceEpoch(clock_.nowMs(), Qt::UTC)};
    if (!writer_) {
        pending_.push_back(std::move(logged));
        return;
    }
    writePending();
    writer_->write(logged);
}

void Log::flush()
{
    if (writer_) {
        writer_->flush();
    }
}

void Log::setWriter(std::unique_ptr<LogWriter> writer)
{
    if (writer_ || !writer) {
        return;
    }
    writer_ = std::move(writer);
}

void Log::writePending()
{
    const std::vector<LogMsg> waiting = std::exchange(pending_, {});
    for (const LogMsg& message : waiting) {
        writer_->write(message);
    }
}
