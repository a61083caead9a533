// Two costs of the settings window's sharing and network pages, each beside a bare version of
// the same work. Runs offscreen; prints its figures.
//  - The network page's poll: 1,000 answers that differ in their rates only, each parsed, read
//    into its ports and applied to the two port cards (which set only the labels whose text
//    changed), then the window's repaint of what changed; against the same answers written into
//    as many plain labels, every text set each time, and their repaint.
//  - The DLNA folders dialog over 5,000 folders: built, laid out and its first screen drawn, and
//    one folder removed, against a plain QListView over the same 5,000 texts.
#include "app/pages/setting/network/network_port.h"
#include "app/pages/setting/network/network_port_card.h"
#include "app/pages/setting/network/speed_converter.h"
#include "app/pages/setting/share/dlna_folders_dialog.h"
#include "app/pages/setting/share/dlna_view_model.h"
#include "bench/support/best_time.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int answers = 1'000;
constexpr int folders = 5'000;

// One port record as the device would send it. Only the name, the index, the address and the two
// rates vary. The address ends in 10 + index, so port 0 gets 192.168.1.10.
Json port(const std::string& name, int index, long long rx, long long tx)
{
    return Json {{"name", name}, {"type", "ethernet"}, {"index", index}, {"ipv4_addr", "192.168.1." + std::to_string(10 + index)},
        {"ipv4_mask", "255.255.255.0"}, {"dnsL", Json::array({"192.168.1.1"})}, {"mtu", "1500"}, {"speed", 1000},
        {"duplex", "full"}, {"carrier", 1}, {"rx_speed", rx}, {"tx_speed", tx}};
}

// Answers of the network configuration that differ in their rates only.
std::vector<std::string> rateAnswers()
{
    std::vector<std::string> texts;
    texts.reserve(answers);
    // The rates cycle with periods 97 and 89, which share no factor, so no pair of rates comes
    // twice within 1,000 answers, and both change from each answer to the next. Answer 0 has an rx
    // of 8,192,000 and a tx of 4,096,000 for eth0, while eth1 gets the two swapped.
    for (int index = 0; index < answers; ++index) {
        const long long rx = 8'000LL * (index % 97 + 1) * 1'024;
        const long long tx = 8'000LL * (index % 89 + 1) * 512;
        Json data {{"bond0", port("bond0", -1, 0, 0)}, {"eth0", port("eth0", 0, rx, tx)}, {"eth1", port("eth1", 1, tx, rx)},
            {"wlan0", port("wlan0", -1, 0, 0)}};
        data["bond0"]["ipv4_addr"] = "";
        data["wlan0"]["ipv4_addr"] = "";
        texts.push_back(Json {{"status", true}, {"msg", ""}, {"data", std::move(data)}}.dump());
    }
    return texts;
}

// Parses one answer and reads eth0 and eth1, in that order. A record that NetworkPort::from gives
// nothing for is left out, so the result can be shorter than two, and callers that index it rely
// on both being there.
std::vector<NetworkPort> portsOf(const std::string& text)
{
    SdkResponse<SdkNetworkConfig2> answer = SdkResponse<SdkNetworkConfig2>::fromJson(Json::parse(text),
        SdkMappers::record<SdkNetworkConfig2>);
    std::vector<NetworkPort> ports;
    for (const SdkNetworkWlan0& record : {answer.data.eth0(), answer.data.eth1()}) {
        if (auto read = NetworkPort::from(record)) {
            ports.push_back(*read);
        }
    }
    return ports;
}

// The same card content as plain labels, every text set on every answer.
class BareCard final : public QFrame {
public:
    BareCard()
    {
        setFixedHeight(180);
        auto* column = new QVBoxLayout(this);
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself. The labels belong to the frame, which deletes them.
        for (QLabel*& label : labels_) {
            label = new QLabel(this);
            column->addWidget(label);
        }
    }

    // This overload hides QWidget::show() for a BareCard. The card becomes visible when its window
    // is shown, not through this call.
    void show(const NetworkPort& port)
    {
        labels_[0]->setText(NetworkPortCard::titleOf(port));
        labels_[1]->setText(NetworkPortCard::orDash(port.ipv4Address));
        labels_[2]->setText(NetworkPortCard::orDash(port.ipv4Mask));
        // front() must not be called on an empty list, so the dash is chosen first.
        labels_[3]->setText(port.dns.isEmpty() ? QStringLiteral("--") : port.dns.front());
        labels_[4]->setText(SpeedConverter::formatBytes(port.rxSpeed));
        labels_[5]->setText(SpeedConverter::formatBytes(port.txSpeed));
        labels_[6]->setText(NetworkPortCard::statusOf(port));
        labels_[7]->setText(port.isConnected() ? QStringLiteral("Connected") : QStringLiteral("Unconnected"));
    }

private:
    QLabel* labels_[8] {};
};

// The least of a few runs of work that times its own part.
template <class Work>
double leastOf(int repetitions, Work work)
{
    double least = 0;
    for (int round = 0; round < repetitions; ++round) {
        const double time = work();
        least = round == 0 ? time : std::min(least, time);
    }
    return least;
}

// A template because the two card types share only the shape of show(port). Parsing is part of the
// time for both, which is why rates() also times the parse alone, as the share to take off.
template <class Card>
void applyAll(const std::vector<std::string>& texts, Card& first, Card& second, bool repaint)
{
    for (const std::string& text : texts) {
        const std::vector<NetworkPort> ports = portsOf(text);
        first.show(ports.at(0));
        second.show(ports.at(1));
        // Running the events after every answer makes each one paint. Without it, Qt would merge
        // the pending updates of many answers into one repaint.
        if (repaint) {
            QApplication::processEvents();
        }
    }
}

void rates()
{
    const std::vector<std::string> texts = rateAnswers();
    QWidget cardsWindow;
    QWidget bareWindow;
    // A layout set on a window makes the widgets added to it children of that window, so the cards
    // created with new below are deleted along with the two windows on the stack.
    auto* cardsColumn = new QVBoxLayout(&cardsWindow);
    auto* bareColumn = new QVBoxLayout(&bareWindow);
    auto* first = new NetworkPortCard(NetworkPortCard::Kind::wired);
    auto* second = new NetworkPortCard(NetworkPortCard::Kind::wired);
    auto* bareFirst = new BareCard;
    auto* bareSecond = new BareCard;
    cardsColumn->addWidget(first);
    cardsColumn->addWidget(second);
    bareColumn->addWidget(bareFirst);
    bareColumn->addWidget(bareSecond);
    for (QWidget* window : {&cardsWindow, &bareWindow}) {
        window->resize(900, 400);
        window->show();
    }
    // Lets the first layout and paint happen here, outside the timed runs.
    QApplication::processEvents();
    int changes = 0;
    // The first pass fills the card from its starting state, so only the count left by the second
    // pass says what a change of rates alone costs. The front answer has rate factors 1 and 1, the
    // last one 30 and 21.
    for (const std::string& text : {texts.front(), texts.back()}) {
        const std::vector<NetworkPort> ports = portsOf(text);
        first->show(ports.at(0));
        changes = first->lastChanges();
    }
    const double parseOnly = bench::bestMs(5, [&] {
        for (const std::string& text : texts) {
            // Uses the result of the parse, and stops the bench if a port was not read, since the
            // times after that would not be for two cards.
            if (portsOf(text).size() != 2) {
                std::abort();
            }
        }
    });
    const double applied = bench::bestMs(5, [&] { applyAll(texts, *first, *second, false); });
    const double bare = bench::bestMs(5, [&] { applyAll(texts, *bareFirst, *bareSecond, false); });
    const double appliedShown = bench::bestMs(5, [&] { applyAll(texts, *first, *second, true); });
    const double bareShown = bench::bestMs(5, [&] { applyAll(texts, *bareFirst, *bareSecond, true); });
    std::printf("network page, %d answers differing in rates only, two port cards, best of 5\n", answers);
    std::printf("  parse and read the ports only:              %8.1f ms (%.3f ms an answer)\n", parseOnly, parseOnly / answers);
    std::printf("  applied (changed labels only):              %8.1f ms (%.3f ms an answer)\n", applied, applied / answers);
    std::printf("  texts set bare:                             %8.1f ms (%.3f ms an answer)\n", bare, bare / answers);
    std::printf("  applied, then the window repaints:          %8.1f ms (%.3f ms an answer)\n", appliedShown, appliedShown / answers);
    std::printf("  set bare, then the window repaints:         %8.1f ms (%.3f ms an answer)\n", bareShown, bareShown / answers);
    std::printf("  labels a rate-only answer changes on a card: %d\n", changes);
}

void folderDialog()
{
    QList<DlnaItem> items;
    QStringList texts;
    for (int index = 0; index < folders; ++index) {
        items.append(DlnaItem {QStringLiteral("U1000"), QStringLiteral("/Movies/Folder %1").arg(index)});
        texts.append(items.back().uname + items.back().paths);
    }
    QImage frame(QSize(560, 520), QImage::Format_ARGB32_Premultiplied);
    // Written on every round, so it keeps the value of the last run, while leastOf gives the least
    // of the building times. The printed line marks it as such.
    double removeDialog = 0;
    const double dialog = leastOf(3, [&] {
        // A new model for each round, since the removal below changes it. It is declared before
        // the dialog that points to it, so it outlives it, and it is filled before the clock
        // starts.
        DlnaViewModel model;
        model.dlnaItems = items;
        const auto start = SteadyClock::now();
        DlnaFoldersDialog shown(&model, QStringLiteral("U1000"));
        shown.resize(frame.size());
        shown.show();
        QApplication::processEvents();
        QPainter painter(&frame);
        // Draws the dialog into the image at once, so the first screen is inside the measured time
        // whatever the window system does.
        shown.render(&painter);
        // Ended by hand because an image takes only one active painter at a time, and a second one
        // is opened on the same frame below.
        painter.end();
        const double built = Ms(SteadyClock::now() - start).count();
        const auto removing = SteadyClock::now();
        // Takes the folder in the middle, number 2500, and the list row below is the same one.
        model.removeDlnaPath(items.at(folders / 2), QStringLiteral("U1000"));
        QApplication::processEvents();
        QPainter again(&frame);
        shown.render(&again);
        removeDialog = Ms(SteadyClock::now() - removing).count();
        return built;
    });
    double removeList = 0;
    const double list = leastOf(3, [&] {
        const auto start = SteadyClock::now();
        // The model works on its own copy of the texts, so the row removed below is there again in
        // the next round. Making the model is part of the time, unlike in the dialog's run.
        QStringListModel rows(texts);
        QListView view;
        view.setModel(&rows);
        // Lets the view take one row's size for all instead of measuring 5,000 texts, which keeps
        // the plain list a fast yardstick.
        view.setUniformItemSizes(true);
        view.resize(frame.size());
        view.show();
        QApplication::processEvents();
        QPainter painter(&frame);
        view.render(&painter);
        painter.end();
        const double built = Ms(SteadyClock::now() - start).count();
        const auto removing = SteadyClock::now();
        rows.removeRows(folders / 2, 1);
        QApplication::processEvents();
        QPainter again(&frame);
        view.render(&again);
        removeList = Ms(SteadyClock::now() - removing).count();
        return built;
    });
    std::printf("DLNA folders dialog over %d folders, best of 3\n", folders);
    std::printf("  the dialog built, laid out, first drawn:  %8.1f ms; one folder removed and drawn: %8.1f ms (last run)\n",
        dialog, removeDialog);
    std::printf("  a plain QListView of the texts:           %8.1f ms; one row removed and drawn:    %8.1f ms (last run)\n",
        list, removeList);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which loads the platform plugin as it is constructed. It
    // replaces any value already set, so this bench does not open windows on a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    rates();
    folderDialog();
    return 0;
}
