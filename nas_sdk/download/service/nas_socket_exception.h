#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <string>
#include <vector>

// Why an upload session ended. One value type for the whole family, told apart by `kind`:
// error (a receive or connection error, with its text), done (the device closed the
// connection), responseEnd (the device answered "end"; `ids` are the ids confirmed in that last
// data), responseError (the device answered a failure), responseTimeout (silence),
// serverChanged (the device's host changed) and closed (the session was ended on this side
// while an upload still had bytes to send).
class NasSocketException : public std::exception {
public:
    enum class Kind { error, done, responseEnd, responseError, responseTimeout, serverChanged, closed };

    explicit NasSocketException(Kind why, QString text = {}, std::vector<qint64> confirmed = {});

    const char* what() const noexcept override { return text_.c_str(); }
    QString toString() const { return QString::fromStdString(text_); }

    Kind kind;
    QString detail;
    std::vector<qint64> ids;

private:
    std::string text_;
};

// "NasSocketError", "NasSocketDone", "NasSocketResponseEnd", ...
QString toString(NasSocketException::Kind kind);

// The TLS handshake of the upload connection failed: the device's certificate was not
// accepted, or the handshake was broken off. Not a NasSocketException (no session ever began,
// and asking the device again would meet the same certificate): the service pauses the job
// with its error instead.
class UploadTlsFailure : public std::exception {
public:
    explicit UploadTlsFailure(const QString& reason)
        : text_((QStringLiteral("TLS handshake failed: ") + reason).toStdString())
    {
    }

    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};
