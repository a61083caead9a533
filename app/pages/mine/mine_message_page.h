#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

class MineMessageModel;
class MinePageHeader;
class QListView;

// The device's messages to the signed-in user ("/home/mineMsg"): a header with the way back and
// the title, and every message in one list, loaded once when the page opens. A failed load says
// why in a toast; no messages show nothing but the header.
class MineMessagePage : public QWidget {
    Q_OBJECT

public:
    explicit MineMessagePage(const RouteContext& context, QWidget* parent = nullptr);

    static PageFactory factory();

    MineMessageModel* model() const { return model_; }
    QListView* list() const { return list_; }
    MinePageHeader* header() const { return header_; }
    // Back to the opener, or to the home window when this is the only route.
    void goBack();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();

    PageContext context_;
    MinePageHeader* header_;
    MineMessageModel* model_;
    QListView* list_;
};
