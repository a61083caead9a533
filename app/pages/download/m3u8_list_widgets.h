#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/download/download_table.h"
#include "app/pages/download/list_tab_sessions.h"
#include "app/pages/extent/extent_pictures.h"
#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>
#include <vector>

class DownloadSdk;
class M3u8TaskModel;
class QLabel;

// Paints the rows of the two m3u8 lists: in progress (name, duration, progress, speed, status,
// play or pause and remove) or finished (name, duration, status, retry, remove, open folder;
// a failed task in red).
class M3u8RowDelegate final : public DownloadTableDelegate {
    Q_OBJECT

public:
    enum Action { start = 1, pause, retry, remove, openFolder };

    M3u8RowDelegate(const M3u8TaskModel& model, bool finished, QObject* parent = nullptr);

    static DownloadColumns columnsOf(bool finished);
    static QStringList headerTitles(bool finished);

protected:
    void paintCell(QPainter& painter, const QRect& cell, int row, int column) const override;
    std::vector<RowAction> actions(int row) const override;
    QString cellTooltip(int row, int column) const override;

private:
    const M3u8TaskModel& model_;
    bool finished_;
};

// The empty state of the m3u8 lists: what the browser extension does, with buttons to its
// offline installation help (Chrome) and its Edge store listing.
class M3u8EmptyWidget final : public QWidget {
    Q_OBJECT

public:
    M3u8EmptyWidget(const PageContext& context, QWidget* parent = nullptr);

    QWidget* chromeButton() const { return chrome_; }
    QWidget* edgeButton() const { return edge_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PageContext context_;
    QLabel* title_;
    QLabel* diffusion_;
    QLabel* support_;
    CardButton* chrome_;
    CardButton* edge_;
};

// One m3u8 list tab: it opens when shown (a refresh, its spinner) and closes when hidden.
class M3u8ListTab : public QWidget {
    Q_OBJECT

public:
    M3u8ListTab(const PageContext& context, std::shared_ptr<DownloadSdk> controller, bool finished,
        QWidget* parent = nullptr);
    ~M3u8ListTab() override;

    bool isFinishedList() const { return finished_; }
    DownloadTable* table() const { return table_; }
    M3u8TabSession* session() const { return session_.get(); }

    void openTab();
    void closeTab();
    void runAction(int row, int action);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    M3u8TaskModel& model() const;
    QCoro::Task<> removeTask(int row);

    PageContext context_;
    std::shared_ptr<DownloadSdk> controller_;
    bool finished_;
    DownloadTable* table_;
    std::unique_ptr<M3u8TabSession> session_;
};

class M3u8ActiveWidget final : public M3u8ListTab {
    Q_OBJECT

public:
    M3u8ActiveWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
};

class M3u8CompletedWidget final : public M3u8ListTab {
    Q_OBJECT

public:
    M3u8CompletedWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
};
