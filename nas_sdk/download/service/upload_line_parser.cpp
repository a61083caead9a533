/*
 * Turns raw chunks from the device into confirmations, failures and an end flag. feed() cuts the
 * buffered bytes into lines and passes each to handleLine(), which parses it alone or joined to an
 * unfinished object and files the result in the chunk's outcome. Two buffers outlive a call:
 * pending_ holds bytes with no line end yet, carry_ the text of an object whose closing lines are
 * still to come. Chunks must therefore be fed in the order received, to one parser per stream.
 */
#include "nas_sdk/download/service/upload_line_parser.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/json_depth.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

namespace {

// Valid JSON that is not an object, such as a number or an array, is rejected too, so the readers
// below can look up keys directly.
std::optional<Json> parseObject(const QString& text)
{
    const std::string utf8 = text.toStdString();
    Json parsed = JsonDepth::parse(std::string_view(utf8));
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

// Gives -1 when there is no usable id, which keeps it apart from a real 0. Both 42 and " 42 " give
// 42; "4x" and 4.5 give -1.
qint64 readUniq(const Json& object)
{
    const auto found = object.find("uniq");
    if (found == object.end()) {
        return -1;
    }
    if (found->is_number_integer()) {
        return found->get<qint64>();
    }
    if (found->is_string()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(found->get<std::string>()).trimmed().toLongLong(&ok, 10);
        return ok ? value : -1;
    }
    return -1;
}

// Only the boolean true and the exact string "true" count. A missing status, a 1 or "True" reads
// as false, and handleLine() then records a failure.
bool readStatus(const Json& object)
{
    const auto found = object.find("status");
    if (found == object.end()) {
        return false;
    }
    if (found->is_boolean()) {
        return found->get<bool>();
    }
    if (found->is_string()) {
        return found->get<std::string>() == "true";
    }
    return false;
}

QString readMsg(const Json& object)
{
    const auto found = object.find("msg");
    if (found == object.end() || found->is_null()) {
        return {};
    }
    if (found->is_string()) {
        return QString::fromStdString(found->get<std::string>());
    }
    // Another type is kept as its JSON text. The replace handler matters: by default dump() throws
    // on invalid UTF-8.
    return QString::fromStdString(found->dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isEnd(const QString& line)
{
    return line.trimmed().compare(QLatin1String("end"), Qt::CaseInsensitive) == 0;
}

// At most the head of a device's line for the log.
constexpr qsizetype loggedHead = 200;

QString headOf(const QString& text)
{
    if (text.size() <= loggedHead) {
        return text;
    }
    return text.left(loggedHead) + QStringLiteral("... [%1 characters]").arg(text.size());
}

} // namespace

UploadChunkOutcome UploadLineParser::feed(const QByteArray& chunk)
{
    UploadChunkOutcome outcome;
    pending_.append(chunk);
    qsizetype from = 0;
    while (true) {
        // Lines are cut on bytes before decoding. The byte of a newline never occurs inside a
        // multi-byte UTF-8 sequence, so no character is split here.
        const qsizetype newline = pending_.indexOf('\n', from);
        if (newline < 0) {
            break;
        }
        qsizetype lineEnd = newline;
        // The first test keeps an empty line from looking at the byte before its own start, which
        // at offset 0 would be outside the buffer.
        if (lineEnd > from && pending_.at(lineEnd - 1) == '\r') {
            --lineEnd;
        }
        handleLine(QString::fromUtf8(pending_.constData() + from, lineEnd - from), outcome);
        from = newline + 1;
    }
    pending_.remove(0, from);

    // A last piece that is whole already (a device that ends its last line without a line end).
    if (!pending_.isEmpty()) {
        const QString rest = QString::fromUtf8(pending_);
        // While an object is being joined, a piece that parses by itself may be an inner part of
        // it, so it waits for its line end. If the line end of a piece read early arrives later,
        // it only forms a blank line, which is skipped.
        if (isEnd(rest) || (carry_.isEmpty() && parseObject(rest))) {
            pending_.clear();
            handleLine(rest, outcome);
        } else if (pending_.size() > maxCarry) {
            Log::e(QStringLiteral("upload socket: an answer line longer than %1 bytes is dropped").arg(maxCarry));
            pending_.clear();
        }
    }
    return outcome;
}

bool UploadLineParser::handleLine(const QString& line, UploadChunkOutcome& outcome)
{
    if (isEnd(line)) {
        outcome.end = true;
        return false;
    }
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    std::optional<Json> object;
    // A line longer than anything kept is no answer of the device: it is not even parsed.
    const bool readable = line.size() <= maxCarry;
    // The joined text is tried first, then the line alone. With {"uniq":7, carried over, the line
    // "status":true} completes id 7, while a line {"uniq":8,"status":true} fails when joined,
    // parses alone and replaces the unfinished object.
    if (readable && !carry_.isEmpty()) {
        object = parseObject(carry_ + line);
    }
    if (readable && !object) {
        object = parseObject(line);
    }
    if (!object) {
        Log::i(QStringLiteral("upload socket: ") + headOf(line));
        // Only the start of an object is kept, to be joined with what follows.
        if (!carry_.isEmpty() && carry_.size() + line.size() <= maxCarry) {
            // No line break is put back, since between JSON tokens it is mere white space.
            carry_ += line;
        } else if (trimmed.startsWith(QLatin1Char('{')) && line.size() <= maxCarry) {
            carry_ = line;
        } else {
            carry_.clear();
        }
        return false;
    }
    carry_.clear();

    const qint64 uniq = readUniq(*object);
    const bool status = readStatus(*object);
    const QString objectText = headOf(QString::fromStdString(object->dump(-1, ' ', false, Json::error_handler_t::replace)));
    // Status is tested before the id, so a refusal without a usable id is still reported, with
    // uniq -1.
    if (!status) {
        Log::e(QStringLiteral("upload socket: the device refused: ") + objectText);
        outcome.failures.push_back(UploadLineFailure {uniq, readMsg(*object)});
    } else if (uniq >= 1) {
        Log::i(QStringLiteral("upload socket: confirmed ") + objectText);
        outcome.confirmed.push_back(uniq);
    } else if (uniq == 0) {
        // Id 0 is logged but not reported as confirmed.
        Log::i(QStringLiteral("upload socket: ") + objectText);
    } else {
        Log::e(QStringLiteral("upload socket: a confirmation without an id: ") + objectText);
    }
    return true;
}
