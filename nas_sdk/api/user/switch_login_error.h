#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// Why NasUser::switchLogin could not give an answer: the portal was not reached (no HTTP
// status), or it answered with a status outside 200..299. The text carries no session id.
class SwitchLoginError : public std::runtime_error {
public:
    SwitchLoginError(const std::string& what, std::optional<int> httpStatus)
        : std::runtime_error(what), httpStatus_(httpStatus)
    {
    }

    // The portal's HTTP status; none when it was not reached.
    std::optional<int> httpStatus() const { return httpStatus_; }

private:
    std::optional<int> httpStatus_;
};
