// Set-Cookie lines as a device sends them (one header per input line). A session id read from
// them must be a non-empty value that stood in the input.
#include "nas_sdk/network/set_cookie.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> lines = SetCookie::headerValues({{QByteArray("Set-Cookie"), input}});
    for (const auto& value : {SetCookie::sid(lines), SetCookie::nas(lines)}) {
        if (value && value->isEmpty()) {
            std::abort();
        }
    }
    return 0;
}
