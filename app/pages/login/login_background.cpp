#include "app/pages/login/login_background.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/triangle_painter.h"

#include <QPainter>

LoginBackground::LoginBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBackground"));
    setAutoFillBackground(false);
}

void LoginBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), NasPalette::current().surface);
    TrianglePainter::paint(painter, height());
}
