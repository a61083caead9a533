/*
 * Checks, unpacks and writes zip archives through libarchive. check() and extract() share
 * openReader() and walk the entries from front to back, reading the data in blocks; check() throws
 * the data away and sorts failures into damage or a password problem, while extract() writes
 * regular files and folders below the target. write() builds an archive from names and bytes in
 * memory. The handles sit in unique_ptrs, so early returns release them too.
 */
#include "tests/support/fake_device/zip_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

struct ReadCloser {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
struct WriteCloser {
    void operator()(archive* handle) const { archive_write_free(handle); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

// Just the zip format is enabled, so other archive types fail to read. Success here does not prove
// the password: a wrong one shows up when entry data is read.
Reader openReader(const QString& path, const std::optional<QString>& password)
{
    Reader reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (password.has_value()) {
        archive_read_add_passphrase(reader.get(), password->toUtf8().constData());
    }
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kBlockSize) != ARCHIVE_OK) {
        return nullptr;
    }
    return reader;
}

// The return codes do not separate a password problem from damage, so the error text decides:
// "Incorrect passphrase" matches through its lower-cased "passphrase".
bool isEncryptionError(archive* handle)
{
    const char* message = archive_error_string(handle);
    const QByteArray text = message != nullptr ? QByteArray(message).toLower() : QByteArray();
    return text.contains("passphrase") || text.contains("password") || text.contains("decrypt");
}

// The entry's path as a relative path inside the target, or none when it could leave it.
std::optional<QString> safeRelative(const char* rawPath)
{
    if (rawPath == nullptr) {
        return std::nullopt;
    }
    const QString path = QString::fromUtf8(rawPath);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) {
        return std::nullopt;
    }
    QStringList parts;
    // Empty and "." segments are dropped, so "./a//b/" becomes "a/b". A ".." rejects the whole
    // path, even "a/../b", which would stay inside. A path with nothing left, such as "./", is
    // rejected as well.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

namespace ZipArchive {

// Reads the data of the entries to the end, because the headers of an encrypted archive can be
// readable without the password.
Check check(const QString& archivePath, const std::optional<QString>& password)
{
    Reader reader = openReader(archivePath, password);
    if (reader == nullptr) {
        return Check::broken;
    }
    archive_entry* entry = nullptr;
    bool any = false;
    for (;;) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF) {
            // An archive without entries counts as broken.
            return any ? Check::readable : Check::broken;
        }
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
            return isEncryptionError(reader.get()) ? Check::needsPassword : Check::broken;
        }
        any = true;
        char buffer[4096];
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), buffer, sizeof buffer);
            if (read == 0) {
                break;
            }
            if (read < 0) {
                // For an encrypted entry a read failure is put down to the password, whatever the
                // error text says.
                if (archive_entry_is_encrypted(entry) || isEncryptionError(reader.get())) {
                    return Check::needsPassword;
                }
                return Check::broken;
            }
        }
    }
}

// Stops with false at the first failure and leaves what it has written so far in the target
// folder.
bool extract(const QString& archivePath, const QString& targetFolder, const std::optional<QString>& password)
{
    Reader reader = openReader(archivePath, password);
    if (reader == nullptr) {
        return false;
    }
    archive_entry* entry = nullptr;
    for (;;) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF) {
            return true;
        }
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
            return false;
        }
        const auto relative = safeRelative(archive_entry_pathname(entry));
        const auto type = archive_entry_filetype(entry);
        // Entries with a rejected path, and types such as symbolic links, are passed over without
        // failing the call: the result can be true although they were left out.
        if (!relative.has_value() || (type != AE_IFREG && type != AE_IFDIR)) {
            archive_read_data_skip(reader.get());
            continue;
        }
        const QString local = targetFolder + QLatin1Char('/') + *relative;
        if (type == AE_IFDIR) {
            QDir().mkpath(local);
            continue;
        }
        // A zip need not list its folders, so the parents are made from the file's own path.
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        QByteArray buffer(static_cast<qsizetype>(kBlockSize), Qt::Uninitialized);
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), buffer.data(), kBlockSize);
            if (read == 0) {
                break;
            }
            // A short write, for example on a full disk, counts as failure just like a read error.
            if (read < 0 || file.write(buffer.constData(), read) != read) {
                return false;
            }
        }
    }
}

// Returns false at the first failed step; a partly written archive may then remain at the path.
bool write(const QString& archivePath, const std::vector<std::pair<QString, QByteArray>>& files,
    const std::optional<QString>& password)
{
    Writer writer(archive_write_new());
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK) {
        return false;
    }
    if (password.has_value()
        && (archive_write_set_options(writer.get(), "zip:encryption=traditional") != ARCHIVE_OK
            || archive_write_set_passphrase(writer.get(), password->toUtf8().constData()) != ARCHIVE_OK)) {
        return false;
    }
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK) {
        return false;
    }
    for (const auto& [name, bytes] : files) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        const QByteArray path = name.toUtf8();
        archive_entry_set_pathname(entry.get(), path.constData());
        archive_entry_set_size(entry.get(), bytes.size());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The libarchive codes fall as they get worse, from OK at 0 through WARN to FAILED and
        // FATAL, so a mere warning passes here.
        if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN) {
            return false;
        }
        if (!bytes.isEmpty() && archive_write_data(writer.get(), bytes.constData(), static_cast<size_t>(bytes.size())) < 0) {
            return false;
        }
    }
    // Closing writes the zip's central directory, so its result is part of success; the deleter
    // alone would discard that error.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

} // namespace ZipArchive
