/*
 * Serves a chat history from memory: a paged list, the removal of messages and two generated
 * pictures. The constructor seeds a ChatBook, which also writes the sample files its messages
 * point at into the served folder, and then registers routes that share the book by shared_ptr.
 * Requests from the device and calls from a test therefore work on the same messages, with the
 * book's mutex between them. New messages go in at the front, either through add() or through the
 * text command that wraps it.
 */
#include "tests/support/fake_device/chat_endpoints.h"

#include "tests/support/fake_device/chat_clip.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/request_fields.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <numbers>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {

constexpr std::int64_t kDefaultPageSize = 30;
constexpr int kVoiceRate = 8000;
constexpr const char* kLinkPicture = "/chat-link/picture.png";

// Paints a checkerboard of 8 pixel squares over the plain colour, so that scaling or cropping
// shows.
QByteArray pngOf(const QColor& colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < height; y += 8) {
        // Rows of squares alternate their start: y = 0 begins at x = 0, y = 8 at x = 8, y = 16 at
        // x = 0 again. The inner loops stop at the image's edge, for sizes that are no multiple of
        // 8.
        for (int x = (y / 8) % 2 * 8; x < width; x += 16) {
            for (int dy = 0; dy < 8 && y + dy < height; ++dy) {
                for (int dx = 0; dx < 8 && x + dx < width; ++dx) {
                    image.setPixelColor(x + dx, y + dy, colour.lighter(140));
                }
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void appendLe(QByteArray& out, quint32 value, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 8000 (0x1F40) in 2 bytes becomes 40 1F.
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

// A mono 16-bit PCM WAV of a falling tone, `seconds` long.
QByteArray wavOf(int seconds)
{
    const quint32 samples = static_cast<quint32>(kVoiceRate * seconds);
    QByteArray out;
    out.append("RIFF");
    // The RIFF size counts what follows this field: 36 bytes of header plus the samples. For 3 s
    // that is 24000 samples, 48000 data bytes and 48036 here.
    appendLe(out, 36 + samples * 2, 4);
    out.append("WAVEfmt ");
    appendLe(out, 16, 4);
    appendLe(out, 1, 2); // PCM
    appendLe(out, 1, 2); // mono
    appendLe(out, kVoiceRate, 4);
    appendLe(out, kVoiceRate * 2, 4);
    appendLe(out, 2, 2);
    appendLe(out, 16, 2);
    out.append("data");
    appendLe(out, samples * 2, 4);
    for (quint32 i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kVoiceRate;
        // The time enters the phase twice, so the pitch heard falls by 80 Hz a second, not 40:
        // from 440 Hz to 40 Hz at the end of 5 s.
        const double tone = 440.0 - 40.0 * t;
        const auto value = static_cast<qint16>(8000.0 * std::sin(2.0 * std::numbers::pi * tone * t));
        appendLe(out, static_cast<quint16>(value), 2);
    }
    return out;
}

// The bytes come from a function so that they are made only when the file is missing. A file that
// already exists is left as it is, whatever it holds.
void writeOnce(const QString& localPath, const std::function<QByteArray()>& bytes)
{
    if (QFile::exists(localPath)) {
        return;
    }
    QFile file(localPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes());
    }
}

} // namespace

// The messages, newest first. Thread-safe.
class ChatBook {
public:
    explicit ChatBook(QString root) : root_(std::move(root)) {}

    // The messages' files, written into the served folder with the first message.
    void writeSamples()
    {
        // Takes no lock itself: seed() and add() call it with mutex_ held, which also protects
        // this flag.
        if (samplesWritten_) {
            return;
        }
        samplesWritten_ = true;
        const QString local = root_ + QLatin1String(ChatEndpoints::folder);
        QDir().mkpath(local);
        writeOnce(local + QStringLiteral("/pic_blue.png"), [] { return pngOf(QColor(40, 90, 200), 320, 240); });
        writeOnce(local + QStringLiteral("/pic_green.png"), [] { return pngOf(QColor(40, 160, 90), 240, 320); });
        writeOnce(local + QStringLiteral("/sticker.png"), [] { return pngOf(QColor(220, 120, 40), 160, 160); });
        writeOnce(local + QStringLiteral("/voice_3s.wav"), [] { return wavOf(3); });
        writeOnce(local + QStringLiteral("/voice_5s.wav"), [] { return wavOf(5); });
        writeOnce(local + QStringLiteral("/notes.txt"), [] { return QByteArrayLiteral("Meeting notes\n"); });
        writeOnce(local + QStringLiteral("/report.pdf"), [] { return QByteArrayLiteral("%PDF-1.4\n%%EOF\n"); });
        // WAV data under an .mp3 name; the file's content does not match its extension.
        writeOnce(local + QStringLiteral("/song.mp3"), [] { return wavOf(2); });
        writeOnce(local + QStringLiteral("/archive.bin"), [] { return QByteArrayLiteral("\x01\x02\x03"); });
        // Without a clip no file is written, yet the video messages still name clip.mp4. The first
        // call in a process may take as long as ffmpeg does, with mutex_ held.
        if (const QByteArray clip = ChatClip::bytes(); !clip.isEmpty()) {
            writeOnce(local + QStringLiteral("/clip.mp4"), [&clip] { return clip; });
        }
    }

    // Expects an empty book, since the final reversal turns round everything in messages_.
    void seed(int count)
    {
        const std::lock_guard lock(mutex_);
        if (count > 0) {
            writeSamples();
        }
        const std::vector<std::string>& kinds = ChatEndpoints::kinds();
        for (int i = 0; i < count; ++i) {
            // With 9 kinds, i = 0 to 8 is round 0 (ordinary), 9 to 17 is round 1 (hostile), and
            // from 18 on the messages are ordinary again with the round as their variant. A seed
            // of 20 thus ends with a text and an image of round 2.
            const std::size_t round = static_cast<std::size_t>(i) / kinds.size();
            const std::string& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
            messages_.push_back(round == 1 ? hostile(kind) : make(kind, static_cast<int>(round)));
        }
        // Built oldest first so that the ids rise with age order, then turned round: the newest
        // message, with the highest id, comes first.
        std::reverse(messages_.begin(), messages_.end());
    }

    std::int64_t add(const std::string& kind)
    {
        const auto& kinds = ChatEndpoints::kinds();
        // An unknown kind is refused before an id is used up. -1 cannot be mistaken for a message,
        // as ids start at 1001.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            return -1;
        }
        const std::lock_guard lock(mutex_);
        writeSamples();
        messages_.insert(messages_.begin(), make(kind, 0));
        return messages_.front().at("itemid").get<std::int64_t>();
    }

    // `base`: the device's address, for the link pictures it serves itself.
    Json page(std::int64_t page, std::int64_t size, const std::string& base)
    {
        const std::lock_guard lock(mutex_);
        Json list = Json::array();
        const auto count = static_cast<std::int64_t>(messages_.size());
        // Pages count from 0. The division comes first so that a huge page never reaches the
        // multiplication, which could overflow. With 20 messages and size 30, page 0 starts at 0,
        // while page 1 is above 20 / 30 = 0 and starts at 20, which gives an empty list.
        const std::int64_t first = page > count / std::max<std::int64_t>(size, 1) ? count : page * size;
        for (std::int64_t i = first; i < count && static_cast<std::int64_t>(list.size()) < size; ++i) {
            // A copy, so the stored message keeps the bare path and the address is put in afresh
            // for each request.
            Json entry = messages_[static_cast<std::size_t>(i)];
            if (Json* content = entry.contains("image") ? &entry["image"] : nullptr;
                content != nullptr && content->value("image_url", std::string()).rfind(kLinkPicture, 0) == 0) {
                (*content)["image_url"] = base + kLinkPicture;
            }
            list.push_back(std::move(entry));
        }
        // The total is that of the whole book, not of this page.
        return Json {{"total", count}, {"list", std::move(list)}};
    }

    void remove(const std::vector<std::int64_t>& ids)
    {
        const std::lock_guard lock(mutex_);
        // Counts the calls, not the messages: a removal whose ids match nothing is counted too,
        // and unknown ids are ignored.
        ++removals_;
        std::erase_if(messages_, [&ids](const Json& message) {
            return std::find(ids.begin(), ids.end(), message.value("itemid", std::int64_t {-1})) != ids.end();
        });
    }

    std::size_t size()
    {
        const std::lock_guard lock(mutex_);
        return messages_.size();
    }

    std::vector<std::int64_t> ids()
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::int64_t> all;
        for (const Json& message : messages_) {
            all.push_back(message.at("itemid").get<std::int64_t>());
        }
        return all;
    }

    int removals()
    {
        const std::lock_guard lock(mutex_);
        return removals_;
    }

private:
    std::string file(const char* name) const { return std::string(ChatEndpoints::folder) + "/" + name; }

    // The size is whatever the caller states; it is not read from the file on disk.
    Json fileContent(const char* name, const char* ext, std::int64_t size) const
    {
        return Json {{"absolute_path", file(name)}, {"file_name", name}, {"file_ext_name", ext}, {"file_size", size}};
    }

    // Uses up an id from nextId_, so callers must hold mutex_.
    Json message(const std::string& kind, Json content)
    {
        Json entry {{"itemid", nextId_++}, {"msgtype", kind}, {"create_time", "2026-12-20 10:00:00"}};
        // Text has a field of its own; the content of every other kind, even a location or a file,
        // goes under "image".
        entry[kind == "text" ? "text" : "image"] = std::move(content);
        return entry;
    }

    Json make(const std::string& kind, int variant)
    {
        // Odd variants swap the picture, the voice clip and the durations. Since round 1 is
        // hostile, the first odd variant a seeded book gets is 3.
        const bool odd = variant % 2 == 1;
        if (kind == "text") {
            return message(kind, Json {{"content", "Dinner at 7? The menu is on www.example.com. Write to anna@example.org "
                                                   "or see (https://127.0.0.1/menu).\nSecond line\nThird line\nFourth line"}});
        }
        if (kind == "image") {
            return message(kind, Json {{"absolute_path", file(odd ? "pic_green.png" : "pic_blue.png")}});
        }
        if (kind == "video") {
            // One duration lies below a minute and one above it (2:05).
            return message(kind, Json {{"absolute_path", file("clip.mp4")}, {"duration", odd ? 59 : 125}});
        }
        if (kind == "file") {
            static const char* const names[] = {"report.pdf", "song.mp3", "archive.bin", "notes.txt"};
            static const char* const exts[] = {"pdf", "mp3", "bin", "txt"};
            // Variant 0 is report.pdf with 1024 bytes stated, variant 2 archive.bin with 3072, and
            // variant 4 starts over.
            const int which = variant % 4;
            return message(kind, fileContent(names[which], exts[which], 1024 * (which + 1)));
        }
        if (kind == "emotion") {
            return message(kind, Json {{"absolute_path", file("sticker.png")}});
        }
        if (kind == "link") {
            return message(kind, Json {{"title", "Weekend hiking routes near the lake"},
                                     {"description", "Three easy routes with views, parking and a cafe at the end."},
                                     {"link_url", "https://127.0.0.1/hiking"},
                                     {"image_url", kLinkPicture}});
        }
        if (kind == "voice") {
            return message(kind, Json {{"absolute_path", file(odd ? "voice_5s.wav" : "voice_3s.wav")}, {"duration", odd ? 5 : 3}});
        }
        if (kind == "location") {
            return message(kind, Json {{"longitude", 116.0}, {"latitude", 39.9}, {"address", "Lakeside Park, north gate"}});
        }
        // Reached by "card", the one entry of kinds() without a branch above.
        return message(kind, Json {{"content", "a card of a kind the client does not know"}});
    }

    // The second round: every kind once more, with content a client must not trust.
    Json hostile(const std::string& kind)
    {
        if (kind == "text") {
            // One MiB without a break, with a link only at the very end, so a client that scans or
            // lays out the whole text has to work through it.
            return message(kind, Json {{"content", std::string(1024 * 1024, 'a') + " www.end.example"}});
        }
        if (kind == "link") {
            return message(kind, Json {{"title", "Click me"}, {"description", ""}, {"link_url", "javascript:alert(1)"},
                                     {"image_url", "file:///etc/passwd"}});
        }
        if (kind == "location") {
            // 1e308 is still a finite double and valid JSON, so it parses and only a range check
            // (latitudes end at 90) catches it.
            return message(kind, Json {{"longitude", 116.0}, {"latitude", 1e308}, {"address", "Nowhere (latitude out of range)"}});
        }
        if (kind == "video") {
            // 2147483648, one more than a signed 32-bit integer holds.
            return message(kind, Json {{"absolute_path", file("clip.mp4")}, {"duration", std::int64_t {1} << 31}});
        }
        if (kind == "file") {
            // U+202E turns the direction of the text after it, so the name is displayed as if it
            // ended in "txt" although it ends in ".exe". writeSamples() writes no file of this
            // name.
            return message(kind, fileContent("\u202Etxt.exe", "exe", 10));
        }
        if (kind == "voice") {
            return message(kind, Json {{"absolute_path", file("voice_3s.wav")}, {"duration", -5}});
        }
        if (kind == "emotion") {
            // An empty msgtype, with the content of an ordinary sticker.
            return message("", Json {{"absolute_path", file("sticker.png")}});
        }
        if (kind == "image") {
            // Takes the image's place in the round but calls itself a location, with strings where
            // numbers belong.
            return message("location", Json {{"longitude", "east"}, {"latitude", "north"}, {"address", "Coordinates are words"}});
        }
        // Left for "card": a link whose address has a scheme other than http or https.
        return message("link", Json {{"title", "A shared folder"}, {"link_url", "smb://127.0.0.1/share"}, {"image_url", ""}});
    }

    // Guards the members below except root_, which never changes.
    std::mutex mutex_;
    bool samplesWritten_ = false;
    const QString root_;
    std::int64_t nextId_ = 1001;
    int removals_ = 0;
    std::vector<Json> messages_;
};

const std::vector<std::string>& ChatEndpoints::kinds()
{
    // The order decides which message seed() makes at each position. The usage text in command()
    // repeats these names by hand, so a new kind has to be added there as well.
    static const std::vector<std::string> all {"text", "image", "video", "file", "emotion", "link", "voice", "location", "card"};
    return all;
}

ChatEndpoints::ChatEndpoints(FakeDevice& device, int seeded)
    : book_(std::make_shared<ChatBook>(device.folder().root()))
{
    book_->seed(seeded);
    // The handlers hold their own reference, so the book lives on if this object goes before the
    // routes do. The list handler also refers to the device itself, which must outlive it.
    const std::shared_ptr<ChatBook> book = book_;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/zuvevo/getList")),
        [book, &device](const DeviceRequest& request) {
            const auto page = count(request.request, "page", 0);
            const auto size = count(request.request, "size", kDefaultPageSize);
            // A size of 0 or less and a page above a million are answered as a bad parameter,
            // before the book is asked.
            if (!page.has_value() || !size.has_value() || *size <= 0 || *page > 1'000'000) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            // Link pictures come from "another host" (the same loopback server by another name), so
            // the client's session never goes with them.
            const std::string host = (device.options().tls ? "https://localhost:" : "http://localhost:") + std::to_string(device.port());
            return DeviceEnvelope::success(book->page(*page, *size, host));
        });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/zuvevo/removeMsg")),
        [book](const DeviceRequest& request) {
            const auto body = objectBody(request.request);
            // A missing body and a bad msg_idL end in the same refusal; neither reaches the book,
            // so removals() does not count them.
            const auto ids = body ? integers(*body, "msg_idL") : std::nullopt;
            if (!ids.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            book->remove(*ids);
            return DeviceEnvelope::success(Json::object());
        });
    const auto picture = [](QColor colour) {
        // The picture is encoded once, when the route is made, and each request gets a copy of the
        // bytes.
        return [bytes = pngOf(colour, 200, 150)](const DeviceRequest&) {
            DeviceAnswer answer;
            answer.contentType = "image/png";
            answer.body = bytes.toStdString();
            return answer;
        };
    };
    RouteOptions open;
    // The client sends no session to the link picture's host, so these routes must not ask for
    // one.
    open.access = RouteAccess::open;
    device.addRoute(HttpMethod::get, PathPattern::exact(kLinkPicture), picture(QColor(150, 60, 160)), open);
    device.addRoute(HttpMethod::get, PathPattern::exact("/v3/staticmap"), picture(QColor(120, 180, 120)), open);
}

ChatEndpoints::~ChatEndpoints() = default;

std::size_t ChatEndpoints::size() const { return book_->size(); }

std::int64_t ChatEndpoints::add(const std::string& kind) { return book_->add(kind); }

std::vector<std::int64_t> ChatEndpoints::ids() const { return book_->ids(); }

int ChatEndpoints::removals() const { return book_->removals(); }

std::string ChatEndpoints::command(const std::string& line)
{
    const std::string prefix = "chat add ";
    // An empty answer means that the line is not a chat command, as opposed to the usage text for
    // a kind that is unknown.
    if (line.rfind(prefix, 0) != 0) {
        return {};
    }
    // The rest of the line must match a kind exactly: "chat add video" works, a trailing space
    // does not.
    const std::string kind = line.substr(prefix.size());
    const std::int64_t id = add(kind);
    // The book's lock is already released here, so the observer may call size() or ids() without a
    // deadlock.
    if (id >= 0 && addedObserver_) {
        addedObserver_(id, kind);
    }
    return id < 0 ? "chat add: one of text image video file emotion link voice location card"
                  : "chat message " + std::to_string(id) + " added (shows at the next refresh)";
}
