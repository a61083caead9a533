#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Torrent files for tests and trials: small valid ones and hostile ones.
namespace TorrentMaker {

// One file of `length` bytes named `name`.
std::string singleFile(const std::string& name, std::int64_t length = 1024 * 1024);
// A folder `name` with files at the relative paths given.
std::string multiFile(const std::string& name, const std::vector<std::pair<std::string, std::int64_t>>& files);

// Not bencoding at all.
std::string notBencode();
// A dictionary without `info`.
std::string withoutInfo();
// `info` is a list, not a dictionary.
std::string infoNotDictionary();
// A valid torrent followed by more bytes.
std::string trailingBytes();
// A string whose length runs past the end of the input.
std::string lengthBeyondEnd();
// Lists nested `depth` deep inside the top dictionary.
std::string deeplyNested(int depth);
// A valid torrent whose name is `name` (a path, "..", bidi characters ...).
std::string named(const std::string& name);

} // namespace TorrentMaker
