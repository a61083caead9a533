#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

class TestCertificateAuthority;

// How a fake device is set up. Every instance listens on 127.0.0.1 only.
struct FakeDeviceOptions {
    // The folder it serves; empty: a new temporary folder, removed with the device.
    QString rootPath;
    // 0: an ephemeral port chosen by the system.
    quint16 port = 0;
    // The session that requests must carry as `sid` and `nas`, and that sign-in hands out.
    QString sessionId = QStringLiteral("fake-session-5f2c9a7e41d3");
    QString serial = QStringLiteral("FAKE00000000001");
    // The signed-in account: device user id and account name.
    QString uname = QStringLiteral("U1000");
    QString userName = QStringLiteral("tester");
    // The `pwd_md5` that sign-in accepts; empty: any.
    QString passwordMd5;
    // Serve HTTPS with a server certificate for 127.0.0.1 and localhost.
    bool tls = false;
    // With `tls`: the authority that signs the server certificate, so that several devices
    // can share one; none: the device makes an authority of its own.
    std::shared_ptr<const TestCertificateAuthority> authority;
    // Entries that replace (in place) or extend the default user record of sign-in and
    // "/user/getInfo", for example {"networkL": [...], "flow_svr": "..."}.
    nlohmann::ordered_json userRecord = nlohmann::ordered_json::object();
    // Above 0: a top-level folder "Big folder" of that many made-up entries that take no disk
    // space (--big-folder N).
    std::int64_t bigFolderEntries = 0;
};
