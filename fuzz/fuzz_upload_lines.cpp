// The upload stream's answer lines, cut into chunks where the first byte says: the parser may
// take any bytes in any cuts, keeps no more than its bound between chunks, and confirms only
// ids from 1 up.
#include "nas_sdk/download/service/upload_line_parser.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_file_output.h"
#include "nas_sdk/log/log_writer.h"
#include "nas_sdk/util/worker_context.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The parser logs what it skips: into a writer without a file, whose console is closed.
class ConsoleLog final : public Log {
public:
    ConsoleLog()
        : Log(WorkerContext::current().clock())
    {
        setWriter(std::make_unique<LogWriter>(nullptr));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static_cast<void>(std::freopen("/dev/null", "w", stdout));
    WorkerContext::current().instances().findOrCreate<Log>([] { return std::shared_ptr<Log>(std::make_shared<ConsoleLog>()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const qsizetype step = 1 + data[0];
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    UploadLineParser parser;
    for (qsizetype from = 0; from < stream.size(); from += step) {
        const UploadChunkOutcome outcome = parser.feed(stream.mid(from, step));
        for (const qint64 uniq : outcome.confirmed) {
            if (uniq < 1) {
                std::abort();
            }
        }
        if (parser.pending().size() > UploadLineParser::maxCarry || parser.carry().size() > UploadLineParser::maxCarry) {
            std::abort();
        }
    }
    return 0;
}
