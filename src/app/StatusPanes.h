#pragma once

#include <QLabel>
#include <QTimer>

class QDateTime;

namespace app {

// A date and time as the user writes them: the short date format, a blank and the long time
// format of the locale (pt_BR: 15/03/2014 10:22:05).
QString shortDateLongTime(const QDateTime& moment);

// A status pane whose text scrolls from right to left, over and over.
class ScrollingTextPane : public QFrame {
    Q_OBJECT
public:
    explicit ScrollingTextPane(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QTimer timer_;
    int offset_ = 0;
};

// A status pane showing the current date and time.
class ClockPane : public QLabel {
    Q_OBJECT
public:
    explicit ClockPane(QWidget* parent = nullptr);

private:
    void tick();
    QTimer timer_;
};

} // namespace app
