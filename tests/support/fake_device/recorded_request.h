#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as the fake device received it, for tests to look at afterwards.
struct RecordedRequest {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string method;  // "GET", "HEAD", "POST" ...
    std::string path;    // decoded path, API base included
    std::string target;  // the request target exactly as sent (path and query, still encoded)
    Pairs query;         // decoded query entries in the order sent; a key may repeat
    Pairs headers;       // header names as sent; order by name, not as sent
    std::string body;    // raw body bytes

    // The first value of a query key, none when absent.
    std::optional<std::string> queryValue(std::string_view key) const;
    // The first value of a header, names compared without letter case; none when absent.
    std::optional<std::string> header(std::string_view name) const;
    // The body parsed as JSON (key order kept), none when it is not JSON.
    std::optional<nlohmann::ordered_json> jsonBody() const;
};

namespace QueryText {
// Decodes %XX escapes and "+" as a blank, as servers decode a query; a malformed escape is
// kept as it stands.
std::string decode(std::string_view text);
// Splits the query of a request target ("/p?a=1&b") into decoded entries in order; an entry
// without "=" has the empty value; empty entries are skipped.
RecordedRequest::Pairs parse(std::string_view target);
} // namespace QueryText
