#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// A call of the m3u8 merge service that did not give an answer to read: raised to the caller,
// which catches it where it must go on.
class NasM3u8Error : public std::runtime_error {
public:
    enum class Kind {
        transport,   // no answer: refused, cut off, TLS failure ...
        httpStatus,  // an answer whose status is outside 200 to 299
        undecodable, // a JSON answer that does not parse, or a task list element that is no map
    };

    // `message` must not carry the session: the caller masks the addresses in it.
    NasM3u8Error(Kind kind, std::optional<int> httpStatus, const QString& message);

    Kind kind() const { return kind_; }
    // The status that refused the answer (Kind::httpStatus); none for the other kinds.
    std::optional<int> httpStatus() const { return httpStatus_; }

private:
    Kind kind_;
    std::optional<int> httpStatus_;
};

// "transport", "httpStatus" or "undecodable".
QString toString(NasM3u8Error::Kind kind);
