#include "app/StatusPanes.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

namespace app {

QString shortDateLongTime(const QDateTime& moment)
{
    const QLocale locale;
    // Qt's long time format carries the time zone ("HH:mm:ss t"); the workstation's does not.
    const QString time = locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), time);
}

ScrollingTextPane::ScrollingTextPane(const QString& text, QWidget* parent)
    : QFrame(parent), text_(text)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        ++offset_;
        update();
    });
    timer_.start(40);
}

void ScrollingTextPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    // Enters at the right edge and leaves at the left one, then starts again.
    const int x = area.right() - offset_ % (area.width() + textWidth);
    painter.setClipRect(area);
    painter.drawText(QRect(x, area.top(), textWidth + 1, area.height()), Qt::AlignVCenter, text_);
}

ClockPane::ClockPane(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&timer_, &QTimer::timeout, this, &ClockPane::tick);
    timer_.start(1000);
    tick();
}

void ClockPane::tick()
{
    setText(shortDateLongTime(QDateTime::currentDateTime()));
}

} // namespace app
