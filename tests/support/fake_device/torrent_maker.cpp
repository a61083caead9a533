/*
 * Builds the bytes of torrent files as strings for tests. The valid ones assemble an info
 * dictionary with the Bencode helpers and pass it to wrap, which adds the announce address; the
 * rest are broken or unusual in one chosen way, some written as raw bencode.
 */
#include "tests/support/fake_device/torrent_maker.h"

#include "tests/support/fake_device/bencode.h"

namespace TorrentMaker {

namespace {

std::string wrap(const std::string& info)
{
    return Bencode::dictionary({{"announce", Bencode::text("http://127.0.0.1:1/announce")}, {"info", info}});
}

std::string pieces()
{
    // BitTorrent stores a 20-byte SHA-1 hash per piece; this is one such hash, whatever length the
    // file is given.
    return Bencode::text(std::string(20, '\x11'));
}

} // namespace

std::string singleFile(const std::string& name, std::int64_t length)
{
    return wrap(Bencode::dictionary({{"length", Bencode::integer(length)}, {"name", Bencode::text(name)},
        {"piece length", Bencode::integer(262144)}, {"pieces", pieces()}}));
}

std::string multiFile(const std::string& name, const std::vector<std::pair<std::string, std::int64_t>>& files)
{
    std::vector<std::string> entries;
    for (const auto& [path, length] : files) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Splits the path at its slashes: "a/b.txt" gives "a" and "b.txt". The comparison includes
        // the end, so "a/" gives a last empty part and an empty path gives one empty part.
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::size_t stop = slash == std::string::npos ? path.size() : slash;
            parts.push_back(Bencode::text(path.substr(start, stop - start)));
            start = stop + 1;
        }
        entries.push_back(Bencode::dictionary({{"length", Bencode::integer(length)}, {"path", Bencode::list(parts)}}));
    }
    return wrap(Bencode::dictionary({{"files", Bencode::list(entries)}, {"name", Bencode::text(name)},
        {"piece length", Bencode::integer(262144)}, {"pieces", pieces()}}));
}

std::string notBencode()
{
    return "<html>this is not a torrent</html>";
}

std::string withoutInfo()
{
    return Bencode::dictionary({{"announce", Bencode::text("http://127.0.0.1:1/announce")}});
}

std::string infoNotDictionary()
{
    return Bencode::dictionary({{"info", Bencode::list({Bencode::text("name")})}});
}

std::string trailingBytes()
{
    // The dictionary is complete before the extra text, so a parser notices only if it checks
    // where the value ends.
    return singleFile("a.iso") + "garbage";
}

std::string lengthBeyondEnd()
{
    // The string claims 99999999 bytes while four follow.
    return "d4:info99999999:abce";
}

std::string deeplyNested(int depth)
{
    // All lists open before the first closes: a depth of 3 gives "llleee".
    std::string inner;
    for (int i = 0; i < depth; ++i) {
        inner += "l";
    }
    for (int i = 0; i < depth; ++i) {
        inner += "e";
    }
    // The info dictionary stays shallow; the nesting sits beside it under "extra", so a reader
    // meets it only by parsing the whole outer dictionary.
    return "d4:info" + Bencode::dictionary({{"name", Bencode::text("deep")}}) + "5:extra" + inner + "e";
}

std::string named(const std::string& name)
{
    return singleFile(name);
}

} // namespace TorrentMaker
