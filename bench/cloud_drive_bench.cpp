// The cloud drives' lists: a 5,000-entry folder answer to drawn rows beside its bare parse, and a
// poll answer of 300 import tasks to updated rows beside its bare parse, with the widgets the
// task list makes after its first answer. Runs offscreen; prints its figures.
#include "app/pages/cloud/baidu_state.h"
#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_folder_model.h"
#include "app/pages/cloud/cloud_task_item.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "nas_sdk/struct/sdk_cloud_records.h"
#include "tests/support/manual_clock.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// Gives the mean time of one call. `step` receives the round number from 0, which lets a caller
// use a different input each time; `repeats` must be above 0, as it is the divisor.
template <class Step>
double millisecondsOf(int repeats, Step step)
{
    const auto start = Clock::now();
    for (int round = 0; round < repeats; ++round) {
        step(round);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

std::string folderAnswer(int entries)
{
    Json list = Json::array();
    for (int index = 0; index < entries; ++index) {
        // Every tenth entry is a folder without an extension: "holiday-0" is a folder,
        // "holiday-1.jpg" a file, and 5,000 entries hold 500 folders.
        const std::string name = "holiday-" + std::to_string(index) + (index % 10 == 0 ? "" : ".jpg");
        list.push_back(Json {{"fs_id", "fs-" + std::to_string(index)}, {"file_name", name}, {"path", "/Photos/" + name},
            {"isdir", index % 10 == 0 ? 1 : 0}, {"file_size", 1024 * index}, {"create_time", "2026-03-14 09:26:53"},
            {"thumbnail", ""}, {"file_ext_name", index % 10 == 0 ? "" : "jpg"}});
    }
    return Json {{"status", true}, {"msg", "SUCCESS"}, {"data", {{"list", list}}}}.dump();
}

// One poll answer in which all tasks have moved on since the previous tick.
std::string taskAnswer(int tasks, int tick)
{
    Json list = Json::array();
    for (int index = 0; index < tasks; ++index) {
        const qint64 size = 64LL * 1024 * 1024;
        // Task 1 has 1,024 bytes at tick 0 and 2,048 at tick 1. The largest value used here, task
        // 300 at tick 20, is 300 * 1024 * 21 = 6,451,200, well below the 64 MiB cap, so each tick
        // changes every row. The minutes run from 10 to 59 and need no padding.
        list.push_back(Json {{"task_id", index + 1}, {"status", 1}, {"size", size},
            {"cur_size", std::min<qint64>(size, (index + 1LL) * 1024 * (tick + 1))}, {"speed", 1024 * 1024},
            {"dst_path", "/Download/Films/clip-" + std::to_string(index) + ".mp4"},
            {"update_time", "2026-03-14 09:" + std::to_string(10 + index % 50) + ":00"}});
    }
    return Json {{"status", true}, {"data", {{"list", list}}}}.dump();
}

QList<SdkPanListData> parseFolder(const std::string& answer)
{
    return SdkPanListData::getFileList(Json::parse(answer)["data"]["list"]);
}

QList<SdkPanTaskList> parseTasks(const std::string& answer)
{
    return SdkPanTaskList::getTaskList(Json::parse(answer)["data"]["list"]);
}

// Renders straight into an image, so the drawing happens within the call and does not wait for a
// paint event.
void paint(QAbstractItemView& view, QImage& frame)
{
    QPainter painter(&frame);
    view.viewport()->render(&painter);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    constexpr int entries = 5'000;
    const std::string folder = folderAnswer(entries);
    // The measure for the folder figure: JSON text to records, with no model or view involved.
    const double folderParse = millisecondsOf(10, [&](int) { (void)parseFolder(folder); });
    BaiduState state(QStringLiteral("/Photos"));
    CloudFolderModel folderModel(&state);
    QTableView table;
    table.setModel(&folderModel);
    table.horizontalHeader()->setSectionResizeMode(CloudFolderModel::nameColumn, QHeaderView::Stretch);
    table.resize(1100, 640);
    table.show();
    // Lets the shown table take its final layout before the image below copies the viewport's
    // size.
    QApplication::processEvents();
    QImage tableFrame(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Parses again in each round, so this time contains the bare parse and the printed ratio shows
    // what the rows and the drawing add.
    const double folderDrawn = millisecondsOf(10, [&](int) {
        state.items().assign(parseFolder(folder));
        paint(table, tableFrame);
    });

    constexpr int tasks = 300;
    // The panel's list as it follows its controller: rows by task_id, drawn by the row delegate.
    // Nobody is signed in, so the controller sends nothing.
    ManualClock clock;
    // Declared after `clock`, whose address it is given, so it is destroyed first.
    BaiduSdk controller(CloudSdk::Services {nullptr, &clock, {}});
    CloudTaskModel taskModel;
    QListView list;
    CloudTaskItem rows(controller, taskModel);
    list.setModel(&taskModel);
    list.setItemDelegate(&rows);
    list.setUniformItemSizes(true);
    list.resize(1100, 640);
    list.show();
    // Turns an answer into a full set of rows and hands it to the model in one call, as each poll
    // does.
    const auto follow = [&](const QList<SdkPanTaskList>& answer) {
        std::vector<CloudTaskRow> next;
        next.reserve(static_cast<std::size_t>(answer.size()));
        for (const SdkPanTaskList& task : answer) {
            next.push_back(CloudTaskRow {task});
        }
        taskModel.setRows(std::move(next));
    };
    follow(parseTasks(taskAnswer(tasks, 0)));
    QApplication::processEvents();
    // Counted once the first answer is on screen, so widgets made during setup stay out of the
    // difference taken at the end.
    const qsizetype widgetsAfterFirst = list.findChildren<QWidget*>().size();
    QImage taskFrame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Built before the timing starts, so that writing the JSON is not measured.
    std::vector<std::string> ticks;
    for (int tick = 1; tick <= 20; ++tick) {
        ticks.push_back(taskAnswer(tasks, tick));
    }
    // Round 0 reads tick 1. The 20 rounds match the 20 answers; more rounds would make at() throw.
    const double taskParse = millisecondsOf(20, [&](int round) { (void)parseTasks(ticks.at(static_cast<std::size_t>(round))); });
    const double taskUpdated = millisecondsOf(20, [&](int round) {
        follow(parseTasks(ticks.at(static_cast<std::size_t>(round))));
        paint(list, taskFrame);
    });
    // The net change over all 20 updates; 0 means that updating rows left no additional widgets
    // behind.
    const qsizetype widgetsMade = list.findChildren<QWidget*>().size() - widgetsAfterFirst;

    std::printf("cloud folder, %d entries in one answer\n", entries);
    std::printf("  bare parse:                    %8.3f ms\n", folderParse);
    std::printf("  parse, rows, one screen drawn: %8.3f ms (x%.2f)\n", folderDrawn, folderDrawn / folderParse);
    std::printf("cloud task panel, %d tasks a poll answer\n", tasks);
    std::printf("  bare parse:                    %8.3f ms\n", taskParse);
    std::printf("  parse, rows updated, drawn:    %8.3f ms (x%.2f)\n", taskUpdated, taskUpdated / taskParse);
    std::printf("  widgets made after the first answer: %lld\n", static_cast<long long>(widgetsMade));
    return 0;
}
