/*
 * Loads a picked file and accepts it when its bytes form one bencoded dictionary with an info
 * dictionary. read runs readNow on a pool thread; readNow checks kind and size, reads the bytes
 * and passes them to isTorrent. That parser goes through the bytes once, with a stack of open
 * containers instead of recursion, and its helpers share one position that moves forward.
 */
#include "app/pages/download/torrent_file.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace torrent_file {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads "<length>:<bytes>" at `pos`; the text into `out` when given.
bool readString(const QByteArray& bytes, qsizetype& pos, QByteArray* out)
{
    qint64 length = 0;
    int digits = 0;
    while (pos < bytes.size() && isDigit(bytes.at(pos))) {
        // Twelve digits keep the length below 10^12, so the multiplication below cannot overflow.
        if (++digits > 12) {
            return false;
        }
        length = length * 10 + (bytes.at(pos) - '0');
        ++pos;
    }
    if (digits == 0 || pos >= bytes.size() || bytes.at(pos) != ':') {
        return false;
    }
    ++pos;
    // Compared with what is left, so no sum can pass the end: in "5:spam" pos is 2 and 4 bytes
    // remain, so it fails.
    if (length > bytes.size() - pos) {
        return false;
    }
    if (out != nullptr) {
        *out = bytes.mid(pos, static_cast<qsizetype>(length));
    }
    pos += static_cast<qsizetype>(length);
    return true;
}

// Reads "i<integer>e" at `pos`.
bool readInteger(const QByteArray& bytes, qsizetype& pos)
{
    // The caller has already seen the "i".
    ++pos;
    if (pos < bytes.size() && bytes.at(pos) == '-') {
        ++pos;
    }
    const qsizetype first = pos;
    while (pos < bytes.size() && isDigit(bytes.at(pos))) {
        ++pos;
    }
    // Refuses "ie" and "i-e", which have no digit, and a number without its closing "e".
    if (pos == first || pos >= bytes.size() || bytes.at(pos) != 'e') {
        return false;
    }
    ++pos;
    return true;
}

// One open list or dictionary. In a dictionary expectKey is true before a key and false until that
// key's value is complete; in a list it stays false.
struct Frame {
    bool dictionary = false;
    bool expectKey = false;
};

} // namespace

bool isTorrent(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != 'd') {
        return false;
    }
    std::vector<Frame> open;
    qsizetype pos = 0;
    bool infoIsNext = false;
    bool hasInfo = false;
    // Run after a scalar, or after a container has been popped, so that the enclosing dictionary
    // waits for its next key.
    const auto valueDone = [&open] {
        if (!open.empty() && open.back().dictionary) {
            open.back().expectKey = true;
        }
    };
    // The stack starts empty, so the body has to run once to open the outer dictionary; the loop
    // ends when that one closes.
    do {
        if (pos >= bytes.size()) {
            return false;
        }
        if (!open.empty()) {
            Frame& frame = open.back();
            if (bytes.at(pos) == 'e') {
                // An "e" here would close the dictionary between a key and its value.
                if (frame.dictionary && !frame.expectKey) {
                    return false;
                }
                ++pos;
                open.pop_back();
                valueDone();
                continue;
            }
            if (frame.dictionary && frame.expectKey) {
                QByteArray key;
                if (!readString(bytes, pos, &key)) {
                    return false;
                }
                frame.expectKey = false;
                // With one container open this is a key of the outer dictionary; an "info" deeper
                // down does not count.
                infoIsNext = open.size() == 1 && key == "info";
                continue;
            }
        }
        const bool isInfoValue = infoIsNext;
        infoIsNext = false;
        const char c = bytes.at(pos);
        if (c == 'l' || c == 'd') {
            if (static_cast<int>(open.size()) >= maxDepth) {
                return false;
            }
            if (isInfoValue) {
                if (c != 'd') {
                    return false;
                }
                hasInfo = true;
            }
            open.push_back(Frame {c == 'd', c == 'd'});
            ++pos;
            continue;
        }
        if (isInfoValue) {
            return false;
        }
        if (c == 'i') {
            if (!readInteger(bytes, pos)) {
                return false;
            }
        } else if (isDigit(c)) {
            if (!readString(bytes, pos, nullptr)) {
                return false;
            }
        } else {
            return false;
        }
        valueDone();
    } while (!open.empty());
    // "d4:infodee" ends with pos 10 of 10 and hasInfo set; one more byte after it is refused.
    return pos == bytes.size() && hasInfo;
}

Read readNow(const QString& path)
{
    const QByteArray local = path.toLocal8Bit();
    // Non-blocking, so that a pipe opens at once (and is then refused as not a file).
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Read {Refusal::unreadable, {}};
    }
    // Closes the descriptor on each return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return Read {Refusal::unreadable, {}};
    }
    if (!S_ISREG(status.st_mode)) {
        return Read {Refusal::notRegular, {}};
    }
    if (status.st_size > maxBytes) {
        return Read {Refusal::tooLarge, {}};
    }
    // A file that grows while it is read is cut at one byte past the bound, and refused.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(maxBytes) + 1);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0) {
            // A signal interrupted the read before any byte came; the same range is asked for
            // again.
            if (errno == EINTR) {
                continue;
            }
            return Read {Refusal::unreadable, {}};
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > maxBytes) {
        return Read {Refusal::tooLarge, {}};
    }
    bytes.truncate(filled);
    if (!isTorrent(bytes)) {
        return Read {Refusal::notTorrent, {}};
    }
    return Read {Refusal::none, std::move(bytes)};
}

QCoro::Task<Read> read(QString path)
{
    // The path is copied into the lambda, so the pool thread does not depend on the caller's
    // string.
    QFuture<Read> reading = QtConcurrent::run([path] { return readNow(path); });
    Read result = co_await reading;
    co_return result;
}

} // namespace torrent_file
