#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeDevice;
class ChatBook;

// The chat assistant of the device ("/zuvevo"): GET "/zuvevo/getList?page&size&type" ({total,
// list}, newest first) and POST "/zuvevo/removeMsg" {msg_idL}. It is seeded with messages of every
// kind the client knows and one it does not, and with hostile ones (links with other schemes,
// coordinates out of range or no numbers, a huge duration, bidi controls in a name). Their files
// lie in "/ZUVevo" of the served folder: small PNG pictures, WAV voice clips and a video clip
// (ChatClip) made at start.
// Link pictures and the static map are served on the device's own address without a session
// ("/chat-link/picture.png", "/v3/staticmap").
class ChatEndpoints {
public:
    static constexpr const char* folder = "/ZUVevo";
    // Every kind, in the order of the seed; "card" is one the client does not know.
    static const std::vector<std::string>& kinds();

    // `seeded`: how many messages, cycling over kinds() and the hostile ones.
    explicit ChatEndpoints(FakeDevice& device, int seeded = 40);
    ~ChatEndpoints();
    ChatEndpoints(const ChatEndpoints&) = delete;
    ChatEndpoints& operator=(const ChatEndpoints&) = delete;

    std::size_t size() const;
    // Adds a message of this kind at the top; its id, or -1 for a kind not in kinds().
    std::int64_t add(const std::string& kind);
    // The ids in the answer order.
    std::vector<std::int64_t> ids() const;
    // How many removeMsg requests were answered.
    int removals() const;

    // "chat add KIND" from the fake device's input; empty for other lines.
    std::string command(const std::string& line);
    // Told of every message that command() adds (the push notice of the fake cloud).
    using AddedObserver = std::function<void(std::int64_t id, const std::string& kind)>;
    void setAddedObserver(AddedObserver observer) { addedObserver_ = std::move(observer); }

private:
    std::shared_ptr<ChatBook> book_;
    AddedObserver addedObserver_;
};
