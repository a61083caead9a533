#pragma once

// A device folder for the listing state's tests, answering its pages without a network: the
// entries, the pages asked for, how many requests ran at once, and requests held until released.

#include "app/pages/file/file_state.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace file_test {

class ScriptedFolder {
public:
    QList<SdkFileItem> entries;
    std::vector<qint64> pagesAsked;
    int running = 0;
    int mostRunning = 0;
    bool holding = false;
    std::optional<QString> failWith; // the next answers fail with this code
    int extra = 0;                   // entries added past the page size

    void release(std::size_t index)
    {
        if (index < gates_.size()) {
            gates_[index]->complete();
        }
    }
    void releaseAll()
    {
        for (const auto& gate : gates_) {
            gate->complete();
        }
    }
    std::size_t held() const
    {
        return static_cast<std::size_t>(std::count_if(gates_.begin(), gates_.end(), [](const auto& gate) {
            return !gate->isCompleted();
        }));
    }

    FileState::Fetch fetch()
    {
        return [this](QString, qint64 size, qint64 page) { return answer(this, size, page); };
    }

private:
    static QCoro::Task<SdkResponse<QList<SdkFileItem>>> answer(ScriptedFolder* folder, qint64 size, qint64 page)
    {
        folder->pagesAsked.push_back(page);
        folder->mostRunning = std::max(folder->mostRunning, ++folder->running);
        // What the folder holds when asked, even when the answer comes later.
        SdkResponse<QList<SdkFileItem>> response;
        if (folder->failWith.has_value()) {
            response.msg = *folder->failWith;
        } else {
            response.status = true;
            const qint64 first = page * size;
            const qint64 last = std::min<qint64>(folder->entries.size(), first + size + folder->extra);
            for (qint64 index = first; index < last; ++index) {
                response.data.append(folder->entries.at(index));
            }
        }
        if (folder->holding) {
            auto gate = std::make_shared<Completer<void>>();
            folder->gates_.push_back(gate);
            const QFuture<void> opened = gate->future();
            co_await opened;
        }
        --folder->running;
        co_return response;
    }

    std::vector<std::shared_ptr<Completer<void>>> gates_;
};

inline SdkFileItem listed(const std::string& name, bool isFile = true, qint64 size = 0,
    const std::string& created = "2024-01-01 00:00:00")
{
    return SdkFileItem(nlohmann::ordered_json {{"absolute_path", "/f/" + name}, {"file_name", name}, {"is_file", isFile},
        {"file_size", size}, {"create_time", created}});
}

} // namespace file_test
