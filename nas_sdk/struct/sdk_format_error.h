#pragma once

#include <stdexcept>
#include <string>

// A device answer or record value of a shape that cannot be read (an envelope whose `status`
// is no boolean, a real asked of a text ...). Raised to the caller, which turns it into a
// failed result; the endpoint facades catch it.
class SdkFormatError : public std::runtime_error {
public:
    explicit SdkFormatError(const std::string& what) : std::runtime_error(what) {}
};
