#pragma once

class QWidget;

// A page of the home window that puts buttons into the common header, after the entry's title.
// The header takes the widget into its own tree.
class HeaderActions {
public:
    virtual ~HeaderActions() = default;
    virtual QWidget* takeHeaderActions() = 0;
};
