// Shows the kit's file icons, folder kinds, an action card and a running film caption in a window,
// for a person to look at (an Xvfb screenshot):
//   kit_file_demo en|zh_CN [seconds]
// It closes by itself after the given seconds (default 20).
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/file_action/data_utils.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/file_type/images.h"
#include "nas_core/format/file_size.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_sdk/util/worker_context.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fills a grid four columns wide with sample file names and folder kinds, next to two action cards
// and a dark tile with a running caption. iconCell() finds the file type from the name alone, so
// no real file is needed, and sets the icon above its caption. main() fills the grid in two
// passes, the names first and the folder kinds in the rows below, and a timer then ends the event
// loop.
QWidget* iconCell(const QString& name, const QString& caption, QWidget& parent)
{
    auto* cell = new QWidget(&parent);
    auto* column = new QVBoxLayout(cell);
    column->addWidget(Images::create(Images::loadImage(FileTypeUtils::getFileType(name), 40), *cell), 0, Qt::AlignHCenter);
    column->addWidget(new QLabel(caption, cell), 0, Qt::AlignHCenter);
    return cell;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.size() > 1 ? args.at(1) : QStringLiteral("en");
    // Text that is not a number gives 0, and the window then closes as soon as the event loop
    // runs.
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 20;
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocaleUtils::parse(tag));
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocaleUtils::parse(tag));

    QWidget window;
    window.setWindowTitle(QStringLiteral("kit file demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* row = new QHBoxLayout(&window);

    auto* icons = new QWidget(&window);
    auto* grid = new QGridLayout(icons);
    const QStringList names {QStringLiteral("Report.PDF"), QStringLiteral("notes.txt"), QStringLiteral("archive.7z"),
        QStringLiteral("photo.jpg"), QStringLiteral("shot.nef"), QStringLiteral("anim.gif"), QStringLiteral("song.ogg"),
        QStringLiteral("song.ac3"), QStringLiteral("movie.mkv"), QStringLiteral("clip.mov"), QStringLiteral("clip.webm"),
        QStringLiteral("app.apk")};
    // The second and third sizes lie on either side of 1024 * 1024 = 1048576, where the unit can
    // change. The last is too big for a signed 32-bit number, hence qint64.
    const qint64 sizes[] = {1152, 1048575, 1048576, 3'500'000'000LL};
    for (int i = 0; i < names.size(); ++i) {
        // The sizes repeat every four names, so each column of the grid shows one size. Name 5,
        // "anim.gif", gets sizes[1] and stands in row 5 / 4 = 1, column 5 % 4 = 1.
        const QString caption = names.at(i) + QLatin1Char('\n') + filesize(sizes[i % 4]);
        grid->addWidget(iconCell(names.at(i), caption, *icons), i / 4, i % 4);
    }
    const ImageSpec kinds[] = {Images::file_normal(76, 76), Images::usb(), Images::dual(), Images::system(),
        Images::dualAndShared(), Images::systemAndShare(), Images::ShareFileIcon(), Images::filmDefaultIcon()};
    int column = 0;
    for (const ImageSpec& kind : kinds) {
        // The twelve names take rows 0 to 2, so the kinds start at row 3; kind 5 lands in row 3 +
        // 5 / 4 = 4, column 1. With more than twelve names the 3 has to grow, or cells would
        // overlap.
        grid->addWidget(Images::create(kind, *icons), 3 + column / 4, column % 4, Qt::AlignCenter);
        ++column;
    }
    row->addWidget(icons);

    auto* side = new QVBoxLayout;
    // The handlers are empty: the cards are here to be looked at, and choosing an action does
    // nothing.
    side->addWidget(new CommonFileActionWidget(DataUtils::getRemotePhotoAction(true), [](const FileAction&) {}, 180, &window));
    side->addWidget(new CommonFileActionWidget(DataUtils::getDetailsAction(true, true), [](const FileAction&) {}, 180, &window));
    auto* tile = new QWidget(&window);
    tile->setFixedSize(140, 40);
    tile->setStyleSheet(QStringLiteral("background: #303133;"));
    auto* tileColumn = new QVBoxLayout(tile);
    // Without margins the caption has the tile's full 140 by 40 pixels to run in.
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->addWidget(Images::getFilmMarqueeText(QStringLiteral("The Long Film Title Running By"), QString(), true, *tile));
    side->addWidget(tile);
    // The stretch takes the spare height, which keeps the cards and the tile together at the top.
    side->addStretch(1);
    row->addLayout(side);

    window.resize(900, 700);
    window.show();
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
