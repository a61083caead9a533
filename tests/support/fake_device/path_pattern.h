#pragma once

#include <string>
#include <string_view>

// Which request paths a route or a misbehaviour applies to. Paths are the decoded request
// paths, API base included ("/orvanas/user/getInfo").
class PathPattern {
public:
    // Exactly this path.
    static PathPattern exact(std::string path);
    // This path and every path below it, at a "/" boundary: under("/orvanas/fs/file") matches
    // "/orvanas/fs/file", "/orvanas/fs/file/" and "/orvanas/fs/file/a", not "/orvanas/fs/filex".
    static PathPattern under(std::string path);
    // Every path.
    static PathPattern any();

    bool matches(std::string_view requestPath) const;
    // The part of a matching path after the pattern's own path: "" for exact patterns,
    // "/a/b" for under("/x") and "/x/a/b", the whole path for any(); "" for a path that does not
    // match.
    std::string_view rest(std::string_view requestPath) const;

    const std::string& path() const { return path_; }

private:
    enum class Kind { exact, under, any };
    PathPattern(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

    Kind kind_;
    std::string path_;
};
