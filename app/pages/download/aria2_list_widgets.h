#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/download/download_table.h"
#include "app/pages/download/list_tab_sessions.h"
#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>

class Aria2TaskModel;
class DownloadSdk;
class QLabel;

// Paints the rows of an aria2 list: name, size, progress, speed, status and the tab's actions.
class Aria2RowDelegate final : public DownloadTableDelegate {
    Q_OBJECT

public:
    enum Action { pause = 1, start, retry, remove, openFolder };

    Aria2RowDelegate(const Aria2TaskModel& model, Aria2ListKind kind, QObject* parent = nullptr);

    static DownloadColumns columnsOf();
    // The header texts of the columns, in the current language.
    static QStringList headerTitles();

protected:
    void paintCell(QPainter& painter, const QRect& cell, int row, int column) const override;
    std::vector<RowAction> actions(int row) const override;
    QString cellTooltip(int row, int column) const override;

private:
    const Aria2TaskModel& model_;
    Aria2ListKind kind_;
};

// The empty state of the aria2 lists: the picture and the two lines on what the feature does.
class Aria2EmptyWidget final : public QWidget {
    Q_OBJECT

public:
    explicit Aria2EmptyWidget(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    QLabel* line_;
};

// One aria2 list tab. It opens when it is shown (loading its list and, 2 s later, starting the
// poll) and closes when it is hidden; the downloading and waiting tabs stop the poll then.
class Aria2ListTab : public QWidget {
    Q_OBJECT

public:
    Aria2ListTab(const PageContext& context, std::shared_ptr<DownloadSdk> controller, Aria2ListKind kind,
        QWidget* parent = nullptr);
    ~Aria2ListTab() override;

    Aria2ListKind kind() const { return kind_; }
    DownloadTable* table() const { return table_; }
    Aria2TabSession* session() const { return session_.get(); }
    bool isOpen() const { return session_ != nullptr; }

    void openTab();
    void closeTab();
    // A press on an action of a row.
    void runAction(int row, int action);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Aria2TaskModel& model() const;

    PageContext context_;
    std::shared_ptr<DownloadSdk> controller_;
    Aria2ListKind kind_;
    DownloadTable* table_;
    std::unique_ptr<Aria2TabSession> session_;
};

// The three tabs of the Aria2 page.
class Aria2DownloadWidget final : public Aria2ListTab {
    Q_OBJECT

public:
    Aria2DownloadWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
};

class Aria2WaitWidget final : public Aria2ListTab {
    Q_OBJECT

public:
    Aria2WaitWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
};

class Aria2CompletedWidget final : public Aria2ListTab {
    Q_OBJECT

public:
    Aria2CompletedWidget(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent = nullptr);
};
