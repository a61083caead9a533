#include "tests/support/fake_device/upload_stream_server.h"

#include "tests/support/fake_device/served_folder.h"
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <future>
#include <utility>

namespace {

const QByteArray boundaryLine = QByteArrayLiteral("--myboudaryrandom\r\n");
const QByteArray endLine = QByteArrayLiteral("--myboudaryrandom--");
const QByteArray blankLine = QByteArrayLiteral("\r\n\r\n");

// Takes the first line that starts with the name and a colon, matched case-sensitively; trimming
// removes the '\r' that splitting at '\n' leaves. Colons inside the value survive. Without such a
// line the result is a null string.
QString headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith(name + ':')) {
            return QString::fromUtf8(trimmed.mid(name.size() + 1).trimmed());
        }
    }
    return {};
}

// Missing, malformed and overflowing numbers become -1. A text such as "-5" still gives -5, so
// callers test for below 0, not for -1.
qint64 numberOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// State shared by the server object and its connections, which run on the server's thread. The
// const members need no lock; script, records and stored are touched under the mutex. The folder
// is held by reference and must outlive the connections.
class UploadStreamServer::Core {
public:
    Core(const ServedFolder& servedFolder, QString session, QString deviceSerial)
        : folder(servedFolder)
        , sessionId(std::move(session))
        , serial(std::move(deviceSerial))
    {
    }

    const ServedFolder& folder;
    const QString sessionId;
    const QString serial;

    mutable std::mutex mutex;
    UploadStreamScript script;
    std::vector<UploadStreamConnection> records;
    qint64 stored = 0;

    // The index stays valid as the connection's key because records are only appended, whereas a
    // reference could dangle when the vector grows.
    std::size_t addConnection()
    {
        const std::lock_guard lock(mutex);
        records.emplace_back();
        return records.size() - 1;
    }
    // The callback runs with the mutex held, and the mutex is not recursive: it must not call back
    // into Core or do anything on the socket that could emit disconnected, whose handler locks
    // too.
    template <class Change>
    void change(std::size_t index, Change change)
    {
        const std::lock_guard lock(mutex);
        change(records[index]);
    }
    UploadStreamScript currentScript() const
    {
        const std::lock_guard lock(mutex);
        return script;
    }
};

namespace {

// One connection: reads by length and answers per the script.
class StreamConnection : public QObject {
public:
    StreamConnection(QTcpSocket* socket, std::shared_ptr<UploadStreamServer::Core> core)
        : QObject(socket)
        , socket_(socket)
        , core_(std::move(core))
        , script_(core_->currentScript())
        , index_(core_->addConnection())
    {
        connect(socket, &QTcpSocket::readyRead, this, &StreamConnection::onData);
        // abort() can emit this in the middle of step(). deleteLater() therefore puts off the
        // deletion of the socket, and of this object as its child, until control is back in the
        // event loop.
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            core_->change(index_, [](UploadStreamConnection& record) { record.closed = true; });
            socket_->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no new signal would announce
        // them.
        onData();
    }

private:
    // The path is head, then boundary, partHead and body in a circle for as many parts as come.
    // Nothing leads out of ended, whether it was reached by the end marker, a refusal, a cut or a
    // garbage line.
    enum class State { head, boundary, partHead, body, ended };

    void onData()
    {
        if (stalled_) {
            return;
        }
        buffer_ += socket_->readAll();
        // One read may hold several parts or just a piece of a head, so steps run until one
        // reports that it cannot go on.
        while (step()) {
        }
    }

    // Handles what the buffer holds for the current state; false when more bytes are needed.
    bool step()
    {
        switch (state_) {
        case State::head:
            return readHead();
        case State::boundary:
            return readBoundary();
        case State::partHead:
            return readPartHead();
        case State::body:
            return readBody();
        case State::ended:
            buffer_.clear();
            return false;
        }
        return false;
    }

    bool readHead()
    {
        const qsizetype end = buffer_.indexOf(blankLine);
        if (end < 0) {
            return false;
        }
        const QByteArray head = buffer_.left(end + blankLine.size());
        buffer_.remove(0, head.size());
        core_->change(index_, [&](UploadStreamConnection& record) { record.head = head; });
        // Sent before the request is checked, so a refused session also sees status 200 first and
        // learns of the refusal from the JSON line.
        if (script_.statusLineFirst) {
            send(QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"));
        }
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        const QList<QByteArray> words = requestLine.split(' ');
        const QByteArray target = words.size() == 3 ? words[1] : QByteArray();
        const qsizetype question = target.indexOf('?');
        const QUrlQuery query(QString::fromUtf8(question < 0 ? QByteArray() : target.mid(question + 1)));
        if (words.size() != 3 || words[0] != "POST" || target.left(question) != "/orvanas/fs/uploadMulti"
            || query.queryItemValue(QStringLiteral("sid"), QUrl::FullyDecoded) != core_->sessionId
            || query.queryItemValue(QStringLiteral("nas"), QUrl::FullyDecoded) != core_->serial) {
            refuseConnection(QStringLiteral("not an upload of this device's session"), "MSG_SID_NAS_INVALID");
            return false;
        }
        state_ = State::boundary;
        return true;
    }

    bool readBoundary()
    {
        // Both marks are 19 bytes long: 17 shared ones, then "\r\n" or "--". One length check is
        // therefore enough to tell them apart.
        if (buffer_.size() < boundaryLine.size()) {
            return false;
        }
        if (buffer_.startsWith(boundaryLine)) {
            buffer_.remove(0, boundaryLine.size());
            partHead_ = boundaryLine;
            state_ = State::partHead;
            return true;
        }
        if (buffer_.startsWith(endLine)) {
            buffer_.clear();
            state_ = State::ended;
            core_->change(index_, [](UploadStreamConnection& record) { record.endMarker = true; });
            if (script_.answerEnd && !script_.silent) {
                send(QByteArrayLiteral("end\r\n"));
                socket_->disconnectFromHost();
            }
            return false;
        }
        // A part body is followed directly by the next mark. A line break between them would end
        // up here as well.
        refuseConnection(QStringLiteral("no boundary where a part should start"), "MSG_PARAM_ERROR");
        return false;
    }

    bool readPartHead()
    {
        const qsizetype end = buffer_.indexOf(blankLine);
        if (end < 0) {
            return false;
        }
        partHead_ += buffer_.left(end + blankLine.size());
        buffer_.remove(0, end + blankLine.size());
        ReceivedPart part;
        part.head = partHead_;
        part.fullPath = headerValue(partHead_, "FullPath");
        part.startPos = numberOf(headerValue(partHead_, "StartPos"));
        part.fileSize = numberOf(headerValue(partHead_, "FileSize"));
        part.uniq = numberOf(headerValue(partHead_, "Uniq"));
        part.createTime = headerValue(partHead_, "CreateTime");
        const auto resolved = core_->folder.resolve(part.fullPath.toStdString());
        // numberOf() turns an absent header into -1, so StartPos, FileSize and Uniq are all
        // required. FileSize equal to StartPos is allowed and means an empty body. A part refused
        // here is not added to the record.
        if (part.startPos < 0 || part.fileSize < part.startPos || part.uniq < 0 || !resolved) {
            refuseConnection(QStringLiteral("a part head that cannot be read"), "MSG_PARAM_ERROR");
            return false;
        }
        QDir().mkpath(QFileInfo(resolved->localPath).absolutePath());
        file_ = std::make_unique<QFile>(resolved->localPath);
        // ReadWrite keeps the existing content, and resize() then fits the file to StartPos. With
        // StartPos 400, a 700-byte file keeps its first 400 bytes and grows from there; with 0 it
        // starts afresh.
        if (!file_->open(QIODevice::ReadWrite) || !file_->resize(part.startPos) || !file_->seek(part.startPos)) {
            refuseConnection(QStringLiteral("cannot store ") + resolved->localPath, "MSG_DISK_WRITE_DISABLE");
            return false;
        }
        remaining_ = part.fileSize - part.startPos;
        core_->change(index_, [&](UploadStreamConnection& record) { record.parts.push_back(part); });
        current_ = part;
        state_ = State::body;
        return true;
    }

    bool readBody()
    {
        // With nothing left to read the step goes on even without input, so that an empty part is
        // completed and answered at once.
        if (remaining_ > 0 && buffer_.isEmpty()) {
            return false;
        }
        qint64 take = std::min<qint64>(remaining_, buffer_.size());
        // Takes no byte past the limit: with a cut at 100, 80 bytes counted and 50 in the buffer,
        // 20 are stored and the other 30 are dropped. The count runs over all parts of the
        // connection.
        if (script_.cutAfterBodyBytes) {
            take = std::min(take, *script_.cutAfterBodyBytes - bodyBytesOnConnection_);
        }
        if (script_.stallAfterBodyBytes) {
            take = std::min(take, std::max<qint64>(*script_.stallAfterBodyBytes - bodyBytesOnConnection_, 0));
        }
        if (take > 0) {
            file_->write(buffer_.constData(), take);
            buffer_.remove(0, take);
            remaining_ -= take;
            current_.bodyBytes += take;
            bodyBytesOnConnection_ += take;
            {
                // The total lies outside the record, so the lock is taken directly and both counts
                // change together. back() is the current part, since parts arrive one after
                // another.
                const std::lock_guard lock(core_->mutex);
                core_->stored += take;
                core_->records[index_].parts.back().bodyBytes = current_.bodyBytes;
            }
            keepAlive(take);
        }
        // The limits are tested before the part is finished. A limit that falls on the last body
        // byte thus leaves the part unconfirmed and not complete. If both limits are reached, the
        // stall wins.
        if (script_.stallAfterBodyBytes && bodyBytesOnConnection_ >= *script_.stallAfterBodyBytes) {
            // Nothing more is read: a small read buffer lets the connection's window fill up.
            file_->flush();
            // From now on onData() returns before readAll(), so what still arrives stays in the
            // socket's buffer.
            stalled_ = true;
            socket_->setReadBufferSize(4096);
            return false;
        }
        if (script_.cutAfterBodyBytes && bodyBytesOnConnection_ >= *script_.cutAfterBodyBytes) {
            file_.reset();
            state_ = State::ended;
            // abort() drops answers that are still waiting to be written, where
            // disconnectFromHost() would send them first.
            socket_->abort();
            return false;
        }
        if (remaining_ > 0) {
            return false;
        }
        // Closing the file flushes it, so the bytes can be read from disk by the time the part
        // counts as complete and its answer goes out.
        file_.reset();
        core_->change(index_, [](UploadStreamConnection& record) { record.parts.back().complete = true; });
        // Set before answering, because answerPart() may change it to ended; the return value
        // below then stops the loop.
        state_ = State::boundary;
        answerPart(current_.uniq);
        return state_ != State::ended;
    }

    // The remainder carries over, across parts too: at one per 1000 bytes, a chunk of 2500 sends
    // two and leaves 500 counted. readBody() calls this before answering, so these lines come
    // ahead of the confirmation.
    void keepAlive(qint64 bytes)
    {
        if (!script_.keepAliveEveryBytes || script_.silent) {
            return;
        }
        sinceKeepAlive_ += bytes;
        while (sinceKeepAlive_ >= *script_.keepAliveEveryBytes) {
            sinceKeepAlive_ -= *script_.keepAliveEveryBytes;
            send(QByteArrayLiteral("\r\n{\"uniq\": 0, \"status\": true, \"msg\": \"alive\"}\r\n"));
        }
    }

    // Builds, for uniq 7, {"uniq": 7, "status": true, "msg": ""}, or "uniq": "7" with uniqAsText.
    // msg is inserted without JSON escaping, so it has to be plain text.
    QByteArray answerLine(qint64 uniq, bool status, const QString& msg) const
    {
        const QByteArray id = script_.uniqAsText ? '"' + QByteArray::number(uniq) + '"' : QByteArray::number(uniq);
        return QByteArrayLiteral("{\"uniq\": ") + id + QByteArrayLiteral(", \"status\": ") + (status ? "true" : "false")
            + QByteArrayLiteral(", \"msg\": \"") + msg.toUtf8() + QByteArrayLiteral("\"}\r\n");
    }

    void answerPart(qint64 uniq)
    {
        if (script_.silent) {
            return;
        }
        if (script_.garbageBeforeAnswers) {
            send(QByteArrayLiteral("this is not json\r\n"));
        }
        if (script_.garbageLineBytes) {
            send(QByteArray(*script_.garbageLineBytes, 'g') + QByteArrayLiteral("\r\n"));
            state_ = State::ended;
            socket_->disconnectFromHost();
            return;
        }
        // A refusal changes just the answer: the bytes are already stored and the part is marked
        // complete in the record.
        const auto refused = script_.refuse.find(uniq);
        const QByteArray line = refused != script_.refuse.end() ? answerLine(uniq, false, refused->second) : answerLine(uniq, true, {});
        sendLine(line);
        if (script_.strayConfirmation) {
            sendLine(answerLine(*script_.strayConfirmation, true, {}));
        }
    }

    void sendLine(const QByteArray& line)
    {
        if (!script_.splitLines) {
            send(line);
            return;
        }
        // The first half now, the rest (and anything sent meanwhile, in order) a little later.
        const qsizetype half = line.size() / 2;
        send(line.left(half));
        socket_->flush();
        // A non-empty deferred_ means a timer is already pending. If line B follows A within those
        // 20 ms, B's halves both join A's second half and go out with it, in order and without a
        // second timer.
        const bool scheduled = !deferred_.isEmpty();
        deferred_ += line.mid(half);
        if (!scheduled) {
            QTimer::singleShot(20, this, [this] {
                socket_->write(deferred_);
                deferred_.clear();
            });
        }
    }

    // While half a line is waiting, other output queues behind it; written directly, a keep-alive
    // would land in the middle of that line.
    void send(const QByteArray& bytes)
    {
        if (deferred_.isEmpty()) {
            socket_->write(bytes);
        } else {
            deferred_ += bytes;
        }
    }

    // uniq 0 marks the failure as one of the connection, not of a part. The reason goes into the
    // record and the code to the sender.
    void refuseConnection(const QString& why, const char* code)
    {
        core_->change(index_, [&](UploadStreamConnection& record) { record.protocolError = why; });
        send(answerLine(0, false, QString::fromLatin1(code)));
        state_ = State::ended;
        socket_->disconnectFromHost();
    }

    QTcpSocket* socket_;
    // Must stay declared before script_ and index_: members are initialised in declaration order,
    // and those two call into core_.
    std::shared_ptr<UploadStreamServer::Core> core_;
    UploadStreamScript script_;
    std::size_t index_;
    State state_ = State::head;
    QByteArray buffer_;
    QByteArray partHead_;
    ReceivedPart current_;
    std::unique_ptr<QFile> file_;
    qint64 remaining_ = 0;
    qint64 bodyBytesOnConnection_ = 0;
    bool stalled_ = false;
    qint64 sinceKeepAlive_ = 0;
    QByteArray deferred_;
};

} // namespace

UploadStreamServer::UploadStreamServer(const ServedFolder& folder, QString sessionId, QString serial,
    std::shared_ptr<const TestCertificateAuthority> tlsAuthority)
    : folder_(folder)
    , sessionId_(std::move(sessionId))
    , serial_(std::move(serial))
    , authority_(std::move(tlsAuthority))
{
}

UploadStreamServer::~UploadStreamServer()
{
    stop();
}

bool UploadStreamServer::start()
{
    if (thread_) {
        return false;
    }
    // A new Core for each start: records, byte total and script begin empty or at their defaults,
    // so a script has to be set after start().
    core_ = std::make_shared<Core>(folder_, sessionId_, serial_);
    std::optional<QSslConfiguration> tls;
    if (authority_) {
        tls = authority_->qtServerConfiguration();
        if (!tls) {
            return false;
        }
    }
    std::promise<quint16> bound;
    std::future<quint16> boundPort = bound.get_future();
    // The server is created inside the thread so that its sockets, and the connections hanging on
    // them, belong to that thread and its event loop.
    thread_.reset(QThread::create([core = core_, tls, &bound] {
        std::unique_ptr<QTcpServer> server;
        if (tls) {
            auto secure = std::make_unique<QSslServer>();
            secure->setSslConfiguration(*tls);
            server = std::move(secure);
        } else {
            server = std::make_unique<QTcpServer>();
        }
        const auto accept = [&server, core] {
            // Several clients may be waiting by the time the signal is handled, so the queue is
            // emptied.
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                // Owned by its socket, which deletes itself when the connection ends.
                new StreamConnection(socket, core);
            }
        };
        QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), accept);
        // Port 0 lets the system pick a free port. A 0 sent back through the promise therefore
        // cannot be a real port and reports that listening failed.
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            bound.set_value(0);
            return;
        }
        bound.set_value(server->serverPort());
        QEventLoop loop;
        loop.exec();
        server->close();
        // Connections still open end with their sockets, children of nothing: close them.
        for (QTcpSocket* socket : server->findChildren<QTcpSocket*>()) {
            // abort() emits disconnected, whose handler marks the record closed before the server
            // and its sockets go.
            socket->abort();
        }
    }));
    thread_->start();
    // Blocks until the thread has bound its port, so a true result means clients can connect
    // already.
    port_ = boundPort.get();
    if (port_ == 0) {
        thread_->wait();
        thread_.reset();
        return false;
    }
    return true;
}

void UploadStreamServer::stop()
{
    if (thread_) {
        // quit() also ends the QEventLoop that the thread's function runs. The wait comes before
        // reset() because a QThread must not be destroyed while it runs.
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }
}

QString UploadStreamServer::url() const
{
    return (authority_ ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(port_);
}

// Without a Core, that is before the first start(), the script is dropped.
void UploadStreamServer::setScript(UploadStreamScript script)
{
    if (core_) {
        const std::lock_guard lock(core_->mutex);
        core_->script = std::move(script);
    }
}

// Returns a copy made under the lock, so the caller holds a snapshot that running connections no
// longer change.
std::vector<UploadStreamConnection> UploadStreamServer::connections() const
{
    if (!core_) {
        return {};
    }
    const std::lock_guard lock(core_->mutex);
    return core_->records;
}

std::size_t UploadStreamServer::connectionCount() const
{
    if (!core_) {
        return 0;
    }
    const std::lock_guard lock(core_->mutex);
    return core_->records.size();
}

qint64 UploadStreamServer::storedBodyBytes() const
{
    if (!core_) {
        return 0;
    }
    const std::lock_guard lock(core_->mutex);
    return core_->stored;
}
