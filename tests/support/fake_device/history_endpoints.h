#pragma once

#include <memory>

class FakeDevice;
class HistoryBook;

// The user's viewing history: GET "/misc/getHistory?page&size" ({total, list}, newest first;
// seeded on first use from the served pictures, one type-4 entry per folder, and videos, one
// type-5 entry each), POST "/misc/addToHistory" {type "picture", pictureL} or {type "film",
// absolute_path, path_uname, pos, duration}, POST "/misc/removeFromHistory" {history_idL} and
// GET "/misc/clearHistory".
class HistoryEndpoints {
public:
    explicit HistoryEndpoints(FakeDevice& device);
    ~HistoryEndpoints();
    HistoryEndpoints(const HistoryEndpoints&) = delete;
    HistoryEndpoints& operator=(const HistoryEndpoints&) = delete;

    // How many entries the history holds (seeding it first).
    std::size_t size() const;

private:
    std::shared_ptr<HistoryBook> book_;
};
