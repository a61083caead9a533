#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The device's sharing services as one user at a time sees them: the SMB service with one
// account per device user (passwords held in memory only), the Time Machine target and the DLNA
// server with its folders per user. The signed-in user and role are set from outside; every
// change applies to that user's own account or entry. Safe from any thread.
class SharingState {
public:
    // One answer of a change: a device code ("" for none) and whether the envelope says success.
    struct Outcome {
        bool ok = true;
        std::string code;
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
    };

    struct DlnaEntry {
        std::string uname;
        std::vector<std::string> paths;
        bool userDisabled = false;
    };

    SharingState(std::string uname, bool administrator, std::string host);

    void setSignedIn(std::string uname, bool administrator);
    // The free space the Time Machine quota is checked against.
    void setFreeBytes(std::int64_t bytes);
    // Whether a folder exists in the signed-in user's view ("/" and paths below it).
    void setFolderCheck(std::function<bool(const std::string& path)> exists);

    // SMB.
    nlohmann::ordered_json sambaStatus() const;
    Outcome startSamba();
    Outcome stopSamba();
    Outcome addSambaAccount(const std::optional<nlohmann::ordered_json>& body);
    Outcome updateSambaPassword(const std::optional<nlohmann::ordered_json>& body);
    Outcome deleteSambaAccount();
    bool isSambaOn() const;
    // The password held for a user; none without an account.
    std::optional<std::string> sambaPassword(const std::string& uname) const;

    // Time Machine.
    nlohmann::ordered_json timeMachine() const;
    Outcome setTimeMachine(const std::optional<nlohmann::ordered_json>& body);

    // DLNA.
    nlohmann::ordered_json dlna() const;
    Outcome setDlnaRunning(bool running);
    Outcome addDlnaPaths(const std::optional<nlohmann::ordered_json>& body);
    Outcome removeDlnaPaths(const std::optional<nlohmann::ordered_json>& body);
    void setDlnaEntries(std::vector<DlnaEntry> entries);
    std::vector<DlnaEntry> dlnaEntries() const;

private:
    nlohmann::ordered_json sambaRecordLocked() const;
    nlohmann::ordered_json dlnaLocked() const;
    std::optional<std::vector<std::string>> pathsIn(const std::optional<nlohmann::ordered_json>& body) const;

    mutable std::mutex mutex_;
    std::string uname_;
    bool administrator_ = false;
    std::string host_;
    bool sambaOn_ = false;
    std::map<std::string, std::string> sambaPasswords_;
    std::int64_t freeBytes_ = 0;
    std::function<bool(const std::string&)> folderExists_;
    bool timeMachineOn_ = false;
    std::int64_t timeMachineSize_ = -1;
    std::string timeMachineUnit_ = "GB";
    std::string timeMachineDir_;
    bool dlnaOn_ = false;
    std::vector<DlnaEntry> dlnaEntries_;
};
