/*
 * Draws a fixed 32-pixel strip filled top to bottom with the palette's two title colours, with the
 * stored text in white, left-aligned and vertically centred.
 */
#include "analysis/TitleBar.h"

#include "presentation/Palette.h"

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
    gradient.setColorAt(0, presentation::colour::titleTop);
    gradient.setColorAt(1, presentation::colour::titleBottom);
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    // A 10-pixel margin on each side keeps the text off the edges.
    painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace analysis
