/*
 * Turns a local file into a ByteStream whose reader fetches each piece from disk when asked, so
 * the body is never held whole in memory.
 */
#include "tests/support/fake_device/file_stream.h"

#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <memory>
#include <string>

namespace FileStream {

std::optional<ByteStream> open(const QString& localPath, std::uint64_t start)
{
    const QFileInfo info(localPath);
    // A start equal to the size is allowed: for 10 bytes, 10 gives an empty stream and 11 gives
    // none.
    if (!info.isFile() || static_cast<std::uint64_t>(info.size()) < start) {
        return std::nullopt;
    }
    auto file = std::make_shared<std::ifstream>(QFile::encodeName(localPath).toStdString(), std::ios::binary);
    if (!file->is_open()) {
        return std::nullopt;
    }
    ByteStream stream;
    stream.length = static_cast<std::uint64_t>(info.size()) - start;
    stream.read = [file, start](std::uint64_t offset, std::size_t maxBytes, std::string& out) {
        // A read that ran into the end leaves the fail bit set, and seekg would then do nothing.
        file->clear();
        file->seekg(static_cast<std::streamoff>(start + offset));
        std::string buffer(maxBytes, '\0');
        file->read(buffer.data(), static_cast<std::streamsize>(maxBytes));
        const auto got = file->gcount();
        if (got <= 0) {
            return false;
        }
        out.append(buffer.data(), static_cast<std::size_t>(got));
        return true;
    };
    return stream;
}

} // namespace FileStream
