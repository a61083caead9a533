/*
 * Keeps the SMB, Time Machine and DLNA settings in memory and answers each change with an Outcome.
 * A change checks its JSON body first and alters nothing until the checks have passed. After
 * construction every public method holds one mutex while it touches the state; the private helpers
 * take no lock, so they can run inside those methods. Account and folder changes apply to whoever
 * uname_ names at that moment, and Time Machine can be opened only while SMB is on.
 */
#include "tests/support/fake_device/sharing_state.h"

#include "tests/support/fake_device/device_codes.h"

#include <algorithm>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// Sent with a success by the account changes, but with a failure when Time Machine is opened while
// SMB is off.
constexpr const char* serviceClosed = "MSG_SERVICE_CLOSED";

std::optional<std::string> textIn(const std::optional<Json>& body, const char* key)
{
    // The order matters: the const operator[] may be used only on a key known to exist. A value of
    // another type, such as the number 5, counts as missing.
    if (!body.has_value() || !body->is_object() || !body->contains(key) || !(*body)[key].is_string()) {
        return std::nullopt;
    }
    return (*body)[key].get<std::string>();
}

// Decimal digits only, within 64 bits.
std::optional<std::int64_t> decimalOf(const std::string& text)
{
    // The largest 64-bit value has 19 digits, so longer text is refused, even when it only has
    // leading zeros.
    if (text.empty() || text.size() > 19) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tested before multiplying, so the step cannot overflow. After 922337203685477580 a digit
        // 7 gives exactly the maximum, while 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Accepts absolute paths without control characters and without "." or ".." parts. Empty parts
// pass, so "/", "/a/" and "/a//b" are all accepted.
bool isCleanPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') {
        return false;
    }
    // Read as unsigned, the bytes of UTF-8 names stay at 0x80 or above; as negative values they
    // would count as control characters.
    for (const unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    std::size_t start = 1;
    while (start <= path.size()) {
        // For the last part find returns npos, which min turns into the length: "/a/.." gives "a"
        // and then "..", which is refused.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == ".." || part == ".") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

// Until setFolderCheck replaces the default check, every folder counts as existing.
SharingState::SharingState(std::string uname, bool administrator, std::string host)
    : uname_(std::move(uname))
    , administrator_(administrator)
    , host_(std::move(host))
    , folderExists_([](const std::string&) { return true; })
{
}

// Accounts and DLNA entries are kept by user id, so those of the former user stay and apply again
// when that user returns.
void SharingState::setSignedIn(std::string uname, bool administrator)
{
    const std::lock_guard lock(mutex_);
    uname_ = std::move(uname);
    administrator_ = administrator;
}

void SharingState::setFreeBytes(std::int64_t bytes)
{
    const std::lock_guard lock(mutex_);
    freeBytes_ = bytes;
}

// The check is called with the mutex held, so it must not call back into this object. It must not
// be empty either, as calling it would throw.
void SharingState::setFolderCheck(std::function<bool(const std::string&)> exists)
{
    const std::lock_guard lock(mutex_);
    folderExists_ = std::move(exists);
}

// The caller must hold mutex_. "account_start" needs both the running service and an account, so
// it turns false when SMB stops although the password is kept.
Json SharingState::sambaRecordLocked() const
{
    return Json {{"service_start", sambaOn_}, {"account_start", sambaOn_ && sambaPasswords_.count(uname_) > 0},
        {"samba_url", "\\\\" + host_ + "\\" + uname_}};
}

Json SharingState::sambaStatus() const
{
    const std::lock_guard lock(mutex_);
    return sambaRecordLocked();
}

SharingState::Outcome SharingState::startSamba()
{
    const std::lock_guard lock(mutex_);
    if (!administrator_) {
        return {false, DeviceCodes::permissionError};
    }
    sambaOn_ = true;
    return {};
}

SharingState::Outcome SharingState::stopSamba()
{
    const std::lock_guard lock(mutex_);
    if (!administrator_) {
        return {false, DeviceCodes::permissionError};
    }
    // Only the switch changes: the accounts and an open Time Machine target stay as they are.
    sambaOn_ = false;
    return {};
}

SharingState::Outcome SharingState::addSambaAccount(const std::optional<Json>& body)
{
    const auto pwd = textIn(body, "pwd");
    const std::lock_guard lock(mutex_);
    if (!pwd.has_value() || pwd->empty()) {
        return {false, DeviceCodes::parameterInvalid};
    }
    if (!sambaOn_) {
        // A member cannot switch the service on: the device says so in a success.
        return {true, serviceClosed, Json::array({sambaRecordLocked()})};
    }
    // Makes the account or replaces the password of an existing one, so adding twice is no error.
    sambaPasswords_[uname_] = *pwd;
    return {true, "", Json::array({sambaRecordLocked()})};
}

SharingState::Outcome SharingState::updateSambaPassword(const std::optional<Json>& body)
{
    const auto pwd = textIn(body, "pwd");
    const std::lock_guard lock(mutex_);
    if (!pwd.has_value() || pwd->empty()) {
        return {false, DeviceCodes::parameterInvalid};
    }
    if (!sambaOn_) {
        return {true, serviceClosed, Json::array({sambaRecordLocked()})};
    }
    const auto account = sambaPasswords_.find(uname_);
    // Unlike addSambaAccount, this makes no account: a user without one gets a refusal.
    if (account == sambaPasswords_.end()) {
        return {false, DeviceCodes::notFound};
    }
    account->second = *pwd;
    return {true, "", Json::array({sambaRecordLocked()})};
}

SharingState::Outcome SharingState::deleteSambaAccount()
{
    const std::lock_guard lock(mutex_);
    // erase returns the number of accounts removed, so a second delete is refused. The service
    // need not be running.
    if (sambaPasswords_.erase(uname_) == 0) {
        return {false, DeviceCodes::notFound};
    }
    return {};
}

bool SharingState::isSambaOn() const
{
    const std::lock_guard lock(mutex_);
    return sambaOn_;
}

std::optional<std::string> SharingState::sambaPassword(const std::string& uname) const
{
    const std::lock_guard lock(mutex_);
    const auto account = sambaPasswords_.find(uname);
    if (account == sambaPasswords_.end()) {
        return std::nullopt;
    }
    return account->second;
}

Json SharingState::timeMachine() const
{
    const std::lock_guard lock(mutex_);
    return Json {{"isTimeMachineEnable", timeMachineOn_}, {"size", timeMachineSize_}, {"sizeUnit", timeMachineUnit_},
        {"dir", timeMachineDir_}, {"storageType", 0}};
}

// Closing needs no further fields and works while SMB is off; opening checks everything before it
// sets the four fields together.
SharingState::Outcome SharingState::setTimeMachine(const std::optional<Json>& body)
{
    const auto operation = textIn(body, "operationType");
    const std::lock_guard lock(mutex_);
    if (operation == "close") {
        timeMachineOn_ = false;
        timeMachineSize_ = -1;
        timeMachineUnit_.clear();
        timeMachineDir_.clear();
        return {};
    }
    // An empty optional differs from every string, so a missing "operationType" ends here too.
    if (operation != "open") {
        return {false, DeviceCodes::parameterInvalid};
    }
    if (!sambaOn_) {
        return {false, serviceClosed};
    }
    const auto size = textIn(body, "size");
    const auto unit = textIn(body, "sizeUnit");
    const auto dir = textIn(body, "dir");
    if (!size.has_value() || !unit.has_value() || !dir.has_value() || !isCleanPath(*dir)) {
        return {false, DeviceCodes::parameterInvalid};
    }
    std::int64_t quota = -1;
    // "-1" skips the number, unit and free-space checks and is stored as -1, the value also held
    // while closed.
    if (*size != "-1") {
        const auto number = decimalOf(*size);
        const std::int64_t unitBytes = *unit == "GB" ? (std::int64_t {1} << 30) : (std::int64_t {1} << 40);
        // The order keeps this valid: the number must exist before it is read, and the division
        // rules out overflow before the product is formed. "2" with "TB" needs 2,199,023,255,552
        // free bytes.
        if (!number.has_value() || (*unit != "GB" && *unit != "TB")
            || *number > std::numeric_limits<std::int64_t>::max() / unitBytes || *number * unitBytes > freeBytes_) {
            return {false, DeviceCodes::parameterInvalid};
        }
        // Kept in the unit sent, not in bytes, because timeMachine() reports size and unit side by
        // side.
        quota = *number;
    }
    timeMachineOn_ = true;
    timeMachineSize_ = quota;
    timeMachineUnit_ = *unit;
    timeMachineDir_ = *dir;
    return {};
}

Json SharingState::dlnaLocked() const
{
    Json dirs = Json::array();
    for (const DlnaEntry& entry : dlnaEntries_) {
        dirs.push_back(Json {{"uname", entry.uname}, {"paths", entry.paths}, {"user_disabled", entry.userDisabled}});
    }
    return Json {{"enable", dlnaOn_}, {"dirs", dirs}};
}

Json SharingState::dlna() const
{
    const std::lock_guard lock(mutex_);
    return dlnaLocked();
}

SharingState::Outcome SharingState::setDlnaRunning(bool running)
{
    const std::lock_guard lock(mutex_);
    dlnaOn_ = running;
    return {true, "", dlnaLocked()};
}

// One bad path rejects the whole list, so no request is applied in part. An empty array gives an
// empty list, which both callers refuse themselves.
std::optional<std::vector<std::string>> SharingState::pathsIn(const std::optional<Json>& body) const
{
    if (!body.has_value() || !body->is_object() || !body->contains("paths") || !(*body)["paths"].is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const Json& path : (*body)["paths"]) {
        if (!path.is_string() || !isCleanPath(path.get<std::string>())) {
            return std::nullopt;
        }
        paths.push_back(path.get<std::string>());
    }
    return paths;
}

SharingState::Outcome SharingState::addDlnaPaths(const std::optional<Json>& body)
{
    const std::lock_guard lock(mutex_);
    const auto paths = pathsIn(body);
    if (!paths.has_value() || paths->empty()) {
        return {false, DeviceCodes::parameterInvalid};
    }
    // All folders are checked before the entry is touched, so one missing folder means that none
    // is added.
    for (const std::string& path : *paths) {
        if (!folderExists_(path)) {
            return {false, DeviceCodes::notFound};
        }
    }
    auto own = std::find_if(dlnaEntries_.begin(), dlnaEntries_.end(), [&](const DlnaEntry& e) { return e.uname == uname_; });
    if (own == dlnaEntries_.end()) {
        dlnaEntries_.push_back(DlnaEntry {uname_, {}, false});
        // push_back may move the entries and make the old iterator invalid, so it is set again to
        // the new last entry.
        own = std::prev(dlnaEntries_.end());
    }
    for (const std::string& path : *paths) {
        // Skips repeats within the request as well as paths already held. The text is compared, so
        // "/a" and "/a/" count as two.
        if (std::find(own->paths.begin(), own->paths.end(), path) == own->paths.end()) {
            own->paths.push_back(path);
        }
    }
    return {true, "", dlnaLocked()};
}

// Folders are not checked for existence, so one deleted from disk can still be taken out; paths
// not held are ignored.
SharingState::Outcome SharingState::removeDlnaPaths(const std::optional<Json>& body)
{
    const std::lock_guard lock(mutex_);
    const auto paths = pathsIn(body);
    if (!paths.has_value() || paths->empty()) {
        return {false, DeviceCodes::parameterInvalid};
    }
    for (DlnaEntry& entry : dlnaEntries_) {
        if (entry.uname != uname_) {
            continue;
        }
        std::erase_if(entry.paths, [&](const std::string& p) { return std::find(paths->begin(), paths->end(), p) != paths->end(); });
    }
    // An entry without paths goes away together with its userDisabled flag, so a later add starts
    // again with false.
    std::erase_if(dlnaEntries_, [](const DlnaEntry& e) { return e.paths.empty(); });
    return {true, "", dlnaLocked()};
}

// Stores the entries unchecked. If a user appears twice, addDlnaPaths extends the first entry,
// while removeDlnaPaths works on both.
void SharingState::setDlnaEntries(std::vector<DlnaEntry> entries)
{
    const std::lock_guard lock(mutex_);
    dlnaEntries_ = std::move(entries);
}

std::vector<SharingState::DlnaEntry> SharingState::dlnaEntries() const
{
    const std::lock_guard lock(mutex_);
    return dlnaEntries_;
}
