/*
 * Builds the user's JSON record from fixed values and the device's options, then lays the caller's
 * own entries over it. make() uses apply() for that last step, and other code can call apply() on
 * a finished record in the same way.
 */
#include "tests/support/fake_device/user_record.h"

namespace UserRecord {

using Json = nlohmann::ordered_json;

Json make(const FakeDeviceOptions& options, const QString& selfAddress, bool listSelf)
{
    // Created explicitly as an array, so that without an entry it is written as [] and not as
    // null.
    Json network = Json::array();
    if (listSelf) {
        // A list of pairs that start with a string becomes a JSON object, here with three keys.
        network.push_back(Json{{"ipv4_addr", selfAddress.toStdString()}, {"name", "eth0"}, {"type", "wired"}});
    }
    Json record{
        {"sessionid", options.sessionId.toStdString()},
        {"web_remote_addr", ""},
        {"portal_domain", ""},
        {"profile_photo", ""},
        {"kuai_dir", ""},
        {"used_mbytes", 1024},
        {"nick_name", options.userName.toStdString()},
        {"user_name", options.userName.toStdString()},
        {"verysync_status", ""},
        {"bWriteDisk_Disable", false},
        {"dcim_disable_time", ""},
        {"weixin_disable_time", ""},
        {"eth0_ip", "127.0.0.1"},
        {"wlan0_ip", ""},
        {"phone_name", ""},
        {"foreign_visit", 0},
        {"newMsgNum", "0"},
        {"newWXMsgNum", 0},
        {"dcim_auto", 0},
        {"weixin_auto", 0},
        {"status", 1},
        {"user_id", 1},
        {"uname", options.uname.toStdString()},
        {"phone", ""},
        {"email", ""},
        {"first_type", ""},
        {"weixin_dir", ""},
        {"dcim_dir", "/Photos"},
        {"term_type", "PC"},
        {"create_time", "2024-01-01 08:00:00"},
        {"diskfree_mbytes", 900000},
        {"disksize_mbytes", 953869},
        {"user_num", 1},
        {"sandbox_inited", 0},
        {"sandbox_opened", 0},
        {"photo_album_dir", ""},
        {"gender", ""},
        {"nas_model", "FakeDevice"},
        {"nas_sn", options.serial.toStdString()},
        {"term_uniq_id", ""},
        {"is_admin", true},
        {"disk_changed", false},
        {"is_first_login", false},
        {"used_checktime", ""},
        {"zuvevo_bind", 0},
        {"display_phone_name", ""},
        {"task_id", ""},
        {"disk_init", true},
        {"havePwd", true},
        {"is_stable", true},
        {"disk_fail", false},
        {"networkL", std::move(network)},
        {"flow_svr", ""},
    };
    // Comes last so that the options can override the values above, networkL included.
    apply(record, options.userRecord);
    return record;
}

void apply(Json& record, const Json& entries)
{
    // Entries that are not an object, such as a null value, leave the record as it is.
    if (!entries.is_object()) {
        return;
    }
    for (const auto& [key, value] : entries.items()) {
        // The merge is shallow: an object or array replaces the old value whole, and a null is
        // stored as null, not taken as a removal.
        record[key] = value;
    }
}

} // namespace UserRecord
