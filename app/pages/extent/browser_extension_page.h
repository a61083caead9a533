#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class StrategyModel;
class UserRepository;

// "/home/browserExtension": what the browser extension does, with its Chrome and Edge store
// listings and the offline installation help. At least 1380 x 720; it scrolls when the window
// is smaller. The back arrow of its header closes it.
class BrowserExtensionPage final : public QWidget {
    Q_OBJECT

public:
    BrowserExtensionPage(const RouteContext& context, std::shared_ptr<UserRepository> users,
        std::shared_ptr<StrategyModel> strategy, QWidget* parent = nullptr);

    static PageFactory factory();

    // The three card buttons: 0 Chrome, 1 Edge, 2 offline installation.
    QWidget* cardButton(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    void goBack();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();

    RouteContext context_;
    std::vector<std::pair<QLabel*, QString>> texts_;
    std::vector<QWidget*> buttons_;
};
