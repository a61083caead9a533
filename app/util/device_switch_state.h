#pragma once

#include <QObject>

// Whether a change of device is under way. A switch signs out of the current device and stores
// the new one's user row a moment later; in between the stored row is empty. Whoever follows the
// stored row to send the user to the sign-in page must not act while running() is true, and must
// look at the row again when finished() is emitted. UI thread only.
class DeviceSwitchState : public QObject {
    Q_OBJECT

public:
    static DeviceSwitchState& instance();

    bool running() const { return depth_ > 0; }

    // Holds the state running for its own life.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

Q_SIGNALS:
    // The last hold has ended.
    void finished();

private:
    DeviceSwitchState() = default;
    int depth_ = 0;
};
