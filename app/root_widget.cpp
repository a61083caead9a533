#include "app/root_widget.h"

#include <QLabel>
#include <QVBoxLayout>

RootWidget::RootWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TarveloObrix"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    title->setFont(font);
    layout->addWidget(title);
}
