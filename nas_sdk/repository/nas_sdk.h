#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class ConnectivityMonitor;
class SecureKeyStore;
class UserRepository;

// The device library's start-up, in the UI worker.
class NasSdk {
public:
    NasSdk() = delete;

    // What initialize() builds on; tests put fakes here.
    struct Options {
        // The platform's connectivity monitor; none: a SystemConnectivityMonitor.
        std::shared_ptr<ConnectivityMonitor> monitor;
        // Runs first on the new server manager worker (tests install their settings there).
        std::function<void()> prepareServerWorker;
        // The secure key store of the UI worker (the terminal id); none: the desktop's keychain.
        std::shared_ptr<SecureKeyStore> keyStore;
    };

    // Awaited once at application start-up, before any screen exists. In order: the session
    // source held in memory over the watched user row (WatchedSessionSource), installed in the
    // UI worker and made by every other worker for itself; the connectivity manager over the monitor, installed and made the same way; then
    // the server manager client (creating it launches the server manager worker), installed and
    // made by every other worker for itself, and awaited until the worker answers; then the
    // UserRepository, filled from the current user row and registered in the UI worker's
    // registry for the whole run. The key store is registered in the UI worker first, so that
    // sign-in can find the terminal id.
    //
    // Gives the registered repository (the same one on a later call); none, with nothing
    // started, when called outside the UI worker or before the application object exists.
    static QCoro::Task<std::shared_ptr<UserRepository>> initialize(Options options = {});
};
