#pragma once

#include <sqlite3.h>

#include <string>

// The write-ahead log's upkeep for the database worker's connection, in place of SQLite's
// automatic checkpoint, which runs inside the commit that takes the log past a thousand pages and
// holds up that commit's answer and every transaction behind it while it syncs the log.
//
// - The checkpoint is the same passive one at the same size, asked for by checkpointDue() and run
//   by the owner when it likes (the worker runs it behind the transactions already waiting).
// - With synchronous=NORMAL a commit leaves its log pages to the page cache; the disk writes of
//   what the log holds are started every writebackFrames pages, so that the checkpoint's sync
//   finds most of it written. Only the start of the writes: nothing here waits for the disk or
//   changes what is durable.
//
// Made after the connection switched to the log and ended before it is closed.
class WalUpkeep {
public:
    static constexpr int checkpointFrames = 1000;
    static constexpr int writebackFrames = 128;

    explicit WalUpkeep(sqlite3* connection);
    WalUpkeep(const WalUpkeep&) = delete;
    WalUpkeep& operator=(const WalUpkeep&) = delete;
    ~WalUpkeep();

    bool checkpointDue() const { return frames_ >= checkpointFrames; }
    // A passive checkpoint: copies what no reader still needs, never waits for a lock.
    void checkpoint();

    // Pages in the log after the last commit.
    int frames() const { return frames_; }
    int checkpoints() const { return checkpoints_; }
    int writebacks() const { return writebacks_; }

private:
    static int onCommit(void* upkeep, sqlite3* connection, const char* database, int frames);
    void committed(int frames);
    void startWriteback();

    sqlite3* connection_;
    std::string walPath_;
    int frames_ = 0;
    int writtenBackThrough_ = 0;
    int checkpoints_ = 0;
    int writebacks_ = 0;
};
