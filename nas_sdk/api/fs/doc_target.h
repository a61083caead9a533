#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// Where a document download writes: a partial file of its own in the folder of the save path,
// moved onto the final name only when every byte has arrived. The final name is one plain
// component (no "/", no "..", no NUL, at most 255 bytes); the partial file is created new, never
// through a link, readable and writable by the owner alone. A target that is not committed
// removes its partial file when it goes, so a failed download leaves nothing behind and an
// earlier file of that name stays as it was.
class DocTarget {
public:
    // Opens the folder of `savePath` (created when missing) and a fresh partial file in it;
    // the error text when the path is refused or the file system fails.
    static std::variant<DocTarget, QString> open(const QString& savePath);

    // The final name is one plain component.
    static bool isPlainName(const QString& name);

    DocTarget(DocTarget&& other) noexcept;
    DocTarget& operator=(DocTarget&& other) noexcept;
    DocTarget(const DocTarget&) = delete;
    DocTarget& operator=(const DocTarget&) = delete;
    ~DocTarget();

    const QString& path() const { return path_; }
    // Appends to the partial file; false when not all of it was written.
    bool write(const QByteArray& bytes);
    // Moves the partial file onto the final name (replacing a file or a link there, never
    // following it); the error text when that fails.
    std::optional<QString> commit();

private:
    DocTarget(int folder, int file, QByteArray partName, QByteArray finalName, QString path);
    void discard();

    int folder_ = -1;
    int file_ = -1;
    QByteArray partName_;
    QByteArray finalName_;
    QString path_;
};
