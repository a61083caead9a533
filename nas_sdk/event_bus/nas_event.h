#pragma once

// The base of every event published on NasEventBus. Events are plain values; a subscriber to an
// event type also receives the events of types derived from it.
class NasEvent {
public:
    virtual ~NasEvent() = default;

protected:
    NasEvent() = default;
    NasEvent(const NasEvent&) = default;
    NasEvent& operator=(const NasEvent&) = default;
};
