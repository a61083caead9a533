#pragma once

#include "app/pages/poster/detail/film_meta_controller.h"
#include "nas_router/route_entry.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

// The technical data of one file: its title and path over a panel, then the General, Video and
// Audio panels side by side in a row that scrolls sideways; a ring while it loads, a line when
// the answer failed or could not be read. Without arguments it goes back at once.
class FilmMetaDataPage : public QWidget {
    Q_OBJECT

public:
    explicit FilmMetaDataPage(const RouteContext& context, QWidget* parent = nullptr);

    static PageFactory factory();

    FilmMetaController& controller() { return controller_; }
    // The headings of the panels shown, in order.
    QStringList panelHeadings() const;
    QString stateText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showPanels();
    void retranslate();

    RouteContext context_;
    SdkFilmsDetailList record_;
    FilmMetaController controller_;
    QLabel* pathLabel_ = nullptr;
    QLabel* state_ = nullptr;
    QScrollArea* row_ = nullptr;
    QHBoxLayout* panels_ = nullptr;
    QWidget* panelsBox_ = nullptr;
};
