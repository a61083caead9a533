// Torrent files as the user may pick them: read off the UI thread, sent only when they are a
// regular file of at most 10 MiB holding one bencoded dictionary with an `info` dictionary.
#include "app/pages/download/torrent_file.h"
#include "tests/support/fake_device/torrent_maker.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace {

using torrent_file::Refusal;

// One row of the table. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct TorrentCase {
    std::string name;
    // Makes the file to pick in the folder and gives its path.
    std::function<QString(const QDir&)> make;
    Refusal refusal;
};

// The file is closed, and so flushed, when the function returns, so the reader finds all the
// bytes. The failure is an EXPECT because a function that returns a value cannot use ASSERT.
QString written(const QDir& folder, const QString& name, const std::string& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.fileName();
}

class TorrentTable : public ::testing::TestWithParam<TorrentCase> {};

TEST_P(TorrentTable, IsReadAndCheckedOffTheUiThread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = GetParam().make(QDir(folder.path()));
    // waitFor() runs an event loop until the task has ended, which lets a plain test body await
    // work done on another thread.
    const torrent_file::Read read = QCoro::waitFor(torrent_file::read(path));
    EXPECT_EQ(read.refusal, GetParam().refusal);
    // Holds in both directions: an accepted file gives its bytes, and a refused one gives none,
    // whatever the reason.
    EXPECT_EQ(read.bytes.isEmpty(), GetParam().refusal != Refusal::none);
}

// Near cases are told apart by their refusal: an empty file can be read but is no torrent, while a
// missing one is unreadable.
INSTANTIATE_TEST_SUITE_P(Files, TorrentTable,
    ::testing::Values(
        TorrentCase {"single_file", [](const QDir& d) { return written(d, "a.torrent", TorrentMaker::singleFile("ubuntu.iso")); }, Refusal::none},
        TorrentCase {"multi_file",
            [](const QDir& d) { return written(d, "b.torrent", TorrentMaker::multiFile("Album", {{"01.flac", 10}, {"cd2/02.flac", 20}})); },
            Refusal::none},
        TorrentCase {"not_bencode", [](const QDir& d) { return written(d, "c.torrent", TorrentMaker::notBencode()); }, Refusal::notTorrent},
        TorrentCase {"without_info", [](const QDir& d) { return written(d, "d.torrent", TorrentMaker::withoutInfo()); }, Refusal::notTorrent},
        TorrentCase {"info_not_a_dictionary", [](const QDir& d) { return written(d, "e.torrent", TorrentMaker::infoNotDictionary()); },
            Refusal::notTorrent},
        TorrentCase {"trailing_bytes", [](const QDir& d) { return written(d, "f.torrent", TorrentMaker::trailingBytes()); }, Refusal::notTorrent},
        TorrentCase {"length_beyond_the_end", [](const QDir& d) { return written(d, "g.torrent", TorrentMaker::lengthBeyondEnd()); },
            Refusal::notTorrent},
        TorrentCase {"nested_100000_deep", [](const QDir& d) { return written(d, "h.torrent", TorrentMaker::deeplyNested(100000)); },
            Refusal::notTorrent},
        TorrentCase {"empty", [](const QDir& d) { return written(d, "i.torrent", ""); }, Refusal::notTorrent},
        TorrentCase {"eleven_MiB",
            [](const QDir& d) {
                QFile file(d.filePath("big.torrent"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // resize() sets the length without writing 11 MiB of data. The content would be no
                // torrent either, so the answer tooLarge shows that the size is judged first.
                EXPECT_TRUE(file.resize(qint64 {11} * 1024 * 1024));
                return file.fileName();
            },
            Refusal::tooLarge},
        TorrentCase {"a_fifo",
            [](const QDir& d) {
                const QString path = d.filePath("pipe.torrent");
                // Nothing writes to this pipe, so an ordinary blocking open would wait for ever;
                // the case ends only if the kind of file is found out without waiting.
                EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
                return path;
            },
            Refusal::notRegular},
        TorrentCase {"a_folder",
            [](const QDir& d) {
                // The folder bears the suffix of a torrent, so the name alone must not decide.
                d.mkdir("folder.torrent");
                return d.filePath("folder.torrent");
            },
            Refusal::notRegular},
        TorrentCase {"missing", [](const QDir& d) { return d.filePath("gone.torrent"); }, Refusal::unreadable}),
    [](const ::testing::TestParamInfo<TorrentCase>& param) { return param.param.name; });

TEST(TorrentCheck, ANestingWithinTheBoundIsRead)
{
    // A dictionary with "info" and an "extra" value of 30 lists inside one another, 31 levels with
    // the outer dictionary. It shows that the limit spares moderate nesting, while the generated
    // nesting of 65 is refused, far below the 100000 of the table.
    const std::string shallow = "d4:info" + std::string("d4:name1:xe") + "5:extra" + std::string(30, 'l') + std::string(30, 'e') + "e";
    EXPECT_TRUE(torrent_file::isTorrent(QByteArray::fromStdString(shallow)));
    EXPECT_FALSE(torrent_file::isTorrent(QByteArray::fromStdString(TorrentMaker::deeplyNested(65))));
}

} // namespace
