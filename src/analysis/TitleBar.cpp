#include "analysis/TitleBar.h"

#include "presentation/Fonts.h"

#include <QLinearGradient>
#include <QPainter>

namespace analysis {

TitleBar::TitleBar(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(32);
    setFont(presentation::tahomaPixels(15, true));
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x53, 0xA6, 0xA7));
    gradient.setColorAt(1, QColor(0x40, 0x80, 0x80));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace analysis
