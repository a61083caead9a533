#pragma once

#include <QWidget>

// Stands for the account menu until it is built: a small card naming it.
class MineMenuWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("mineMenu");

    explicit MineMenuWidget(QWidget* parent = nullptr);
};
