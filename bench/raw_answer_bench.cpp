// The cost of reading a big answer that arrives in pieces on the client's own socket (the road
// of paths with "." segments): the answer is read again after every piece, so this shows that
// the work per piece stays small. A 100,000-entry listing, framed by its length and by chunks,
// in 64 KiB pieces, against one read of the whole answer.
//
//   bench_raw_answer_bench [entries] [repetitions]
#include "nas_sdk/network/raw_http_answer.h"
#include "bench/support/best_time.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr qsizetype pieceBytes = 64 * 1024;

std::string folderListing(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i) + ".jpg";
        list.push_back(Json {{"absolute_path", "/Photos/2024/" + name}, {"file_name", name}, {"file_size", 1048576 + i},
            {"is_file", true}, {"uname", "U1000"}, {"modify_time", "2024-03-02 08:00:01"}});
    }
    return Json {{"status", true}, {"msg", ""}, {"data", std::move(list)}}.dump();
}

QByteArray byLength(const std::string& body)
{
    return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ")
           + QByteArray::number(static_cast<qsizetype>(body.size())) + "\r\n\r\n" + QByteArray::fromStdString(body);
}

QByteArray byChunks(const std::string& body)
{
    QByteArray bytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    for (std::size_t at = 0; at < body.size(); at += 8192) {
        const std::string chunk = body.substr(at, 8192);
        bytes += QByteArray::number(static_cast<qsizetype>(chunk.size()), 16) + "\r\n" + QByteArray::fromStdString(chunk)
                 + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

// Reads the answer after each piece, as the socket does; gives the body size.
qsizetype readInPieces(const QByteArray& answer)
{
    QByteArray received;
    for (qsizetype at = 0; at < answer.size(); at += pieceBytes) {
        received += answer.mid(at, pieceBytes);
        const RawHttpAnswer::Reading reading = RawHttpAnswer::read(received, false, false);
        if (reading.state == RawHttpAnswer::State::complete) {
            return reading.answer->body.size();
        }
    }
    return -1;
}

} // namespace

using bench::bestMs;

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string body = folderListing(entries);
    const QByteArray lengthFramed = byLength(body);
    const QByteArray chunked = byChunks(body);

    const double whole = bestMs(repetitions, [&] {
        volatile auto size = RawHttpAnswer::read(lengthFramed, true, false).answer->body.size();
        (void)size;
    });
    const double lengthPieces = bestMs(repetitions, [&] { volatile auto size = readInPieces(lengthFramed); (void)size; });
    const double chunkPieces = bestMs(repetitions, [&] { volatile auto size = readInPieces(chunked); (void)size; });
    std::printf("answer of %d entries, %zu bytes, pieces of %lld bytes\n", entries, body.size(),
        static_cast<long long>(pieceBytes));
    std::printf("  whole answer, one read      %8.1f ms\n", whole);
    std::printf("  by length, read per piece   %8.1f ms\n", lengthPieces);
    std::printf("  by chunks, read per piece   %8.1f ms\n", chunkPieces);
    return 0;
}
