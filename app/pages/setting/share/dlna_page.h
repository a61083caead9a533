#pragma once

#include "nas_router/page_context.h"

#include <QWidget>

#include <functional>
#include <memory>

class DlnaViewModel;
class FlagSwitch;
class QLabel;
class QPushButton;
class UserRepository;

// The DLNA tab: the service switch, the visible folders with their summary, how to connect and
// the help link. The folders dialog edits the working list; OK saves it, Cancel drops it.
class DlnaPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString foldersDialogTag = QStringLiteral("folder");

    struct Services {
        std::shared_ptr<UserRepository> users;
        std::function<void(const QUrl&)> openUrl; // empty: the desktop's browser
        QString helpHostEn;                       // empty: the "dlnaHelpHostEn" setting
        QString helpHostZh;
    };

    DlnaPage(const PageContext& context, Services services, QWidget* parent = nullptr);

    DlnaViewModel* model() const { return model_.get(); }
    FlagSwitch* serviceSwitch() const { return switch_; }
    QLabel* summary() const { return summary_; }
    QString uname() const;

    void askSwitch(bool on);
    void openFolders();
    void openChooser();
    QUrl helpArticle() const;

Q_SIGNALS:
    void toastRequested(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void retranslate();

    PageContext context_;
    Services services_;
    std::shared_ptr<DlnaViewModel> model_;
    QLabel* title_;
    FlagSwitch* switch_;
    QLabel* desc_;
    QPushButton* visible_;
    QLabel* summary_;
    QLabel* connectTitle_;
    QLabel* connectApp_;
    QLabel* steps_;
    QLabel* usage_;
    QLabel* usageDetail_;
    QPushButton* formats_;
};
