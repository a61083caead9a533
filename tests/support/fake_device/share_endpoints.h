#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FakeDevice;
class OtherUserSpace;

// The shared space of the device: GET "/share/getShareList?page&size" lists the signed-in user's
// shared folders (those "/share/addToShare" marked; removal unmarks them) and then those of a
// second user of the device, whose space lies in a folder of its own. That user's folders are
// listed ("/fs/file/<their uname>/<path>") only at or below one of their shared folders; any
// other path of theirs is refused. POST "/fs/cp" with that user as `src_uname` copies from their
// space into the signed-in user's, only at or below a share; another user's name is refused.
class ShareEndpoints {
public:
    static constexpr const char* otherUname = "U1001";
    static constexpr const char* otherNickName = "Lily";

    explicit ShareEndpoints(FakeDevice& device);
    ~ShareEndpoints();
    ShareEndpoints(const ShareEndpoints&) = delete;
    ShareEndpoints& operator=(const ShareEndpoints&) = delete;

    // The second user's shared folders, in list order ("/Family trip", "/Documents/Recipes" at
    // start, "/Documents/Private" exists but is not shared).
    QStringList otherShares() const;
    // Adds `count` more shared folders of the second user ("/Album 001", ...).
    void addOtherShares(int count);
    // The second user's folder on this computer.
    QString otherRoot() const;

private:
    std::shared_ptr<OtherUserSpace> other_;
};
