/*
 * Holds a kind and a path made by the factories; rest() relies on matches() first, so its cuts
 * stay inside the request path.
 */
#include "tests/support/fake_device/path_pattern.h"

PathPattern PathPattern::exact(std::string path)
{
    return PathPattern(Kind::exact, std::move(path));
}

PathPattern PathPattern::under(std::string path)
{
    // Trailing slashes go because matches() looks for the "/" itself, right after path_.
    // under("/") ends up with an empty path_ and so matches whatever begins with "/".
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return PathPattern(Kind::under, std::move(path));
}

PathPattern PathPattern::any()
{
    return PathPattern(Kind::any, std::string());
}

bool PathPattern::matches(std::string_view requestPath) const
{
    switch (kind_) {
    case Kind::exact:
        return requestPath == path_;
    case Kind::under:
        return requestPath.starts_with(path_)
            && (requestPath.size() == path_.size() || requestPath[path_.size()] == '/');
    case Kind::any:
        return true;
    }
    return false;
}

std::string_view PathPattern::rest(std::string_view requestPath) const
{
    if (!matches(requestPath)) {
        return {};
    }
    switch (kind_) {
    case Kind::exact:
        return {};
    case Kind::under:
        return requestPath.substr(path_.size());
    case Kind::any:
        return requestPath;
    }
    return {};
}
