#include "nas_sdk/database/wal_upkeep.h"

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

WalUpkeep::WalUpkeep(sqlite3* connection)
    : connection_(connection)
{
    const char* const main = sqlite3_db_filename(connection_, "main");
    if (main != nullptr && *main != '\0') {
        if (const char* const wal = sqlite3_filename_wal(main); wal != nullptr) {
            walPath_ = wal;
        }
    }
    // Replaces the automatic checkpoint, which is this same hook.
    sqlite3_wal_hook(connection_, &WalUpkeep::onCommit, this);
}

WalUpkeep::~WalUpkeep()
{
    sqlite3_wal_hook(connection_, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(connection_, checkpointFrames);
}

int WalUpkeep::onCommit(void* upkeep, sqlite3*, const char*, int frames)
{
    static_cast<WalUpkeep*>(upkeep)->committed(frames);
    return SQLITE_OK;
}

void WalUpkeep::committed(int frames)
{
    frames_ = frames;
    if (frames < writtenBackThrough_) {
        writtenBackThrough_ = 0; // the log started again from its beginning
    }
    if (frames - writtenBackThrough_ >= writebackFrames) {
        writtenBackThrough_ = frames;
        startWriteback();
    }
}

void WalUpkeep::checkpoint()
{
    ++checkpoints_;
    frames_ = 0;
    writtenBackThrough_ = 0;
    // A failure (a reader of another connection) leaves the pages for the next one.
    static_cast<void>(sqlite3_wal_checkpoint_v2(connection_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
}

void WalUpkeep::startWriteback()
{
    ++writebacks_;
#ifdef __linux__
    if (walPath_.empty()) {
        return;
    }
    // Opened each time: the log may be removed and made again while the connection lives.
    const int fd = ::open(walPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    static_cast<void>(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE));
    ::close(fd);
#endif
}
