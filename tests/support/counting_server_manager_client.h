#pragma once

#include "nas_sdk/network/server_manager_client.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>
#include <utility>

// The server manager client of tests: it serves the address a test sets, and counts the probes
// asked of it (each ends at once).
class CountingServerManagerClient final : public ServerManagerClient {
public:
    explicit CountingServerManagerClient(std::optional<QUrl> address = std::nullopt)
        : address_(std::move(address))
    {
    }

    void setAddress(std::optional<QUrl> address) { address_ = std::move(address); }
    // How many probes were started.
    int reprobeCount() const { return reprobeCount_; }

    QCoro::Task<std::optional<QUrl>> currentAddress() override
    {
        // A copy: g++ 12 moves from a member named in co_return.
        std::optional<QUrl> address = address_;
        co_return address;
    }
    QCoro::Task<> reprobe() override
    {
        ++reprobeCount_;
        co_return;
    }

private:
    std::optional<QUrl> address_;
    int reprobeCount_ = 0;
};
