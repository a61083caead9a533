#pragma once

#include <cstddef>
#include <cstdint>

// The plain C face that each deliverable shows the other: how to hand it a message and how to
// hand it an answer. Both calls copy the bytes before they return, so nothing the caller owns
// is read later, and both deliver in a later turn of the main thread's event loop.
extern "C" {

struct NasMessengerEndpoint {
    void* self;
    // A message for `channel`; `replyId` 0 asks for no answer.
    void (*deliver)(void* self, const char* channel, const char* data, std::size_t size, std::uint64_t replyId);
    // The answer to the message `replyId` sent earlier; `handled` 0: no handler on its channel.
    void (*reply)(void* self, std::uint64_t replyId, const char* data, std::size_t size, int handled);
    // The peer is going away: forget it and drop what waits for its answers.
    void (*detach)(void* self);
};

} // extern "C"
