/*
 * Draws each wait window as a StatusLine on the console's status line, which erases itself when
 * the returned progress object is destroyed.
 */
#include "app/cli/ConsoleWaits.h"

#include "app/cli/Console.h"

#include <QRegularExpression>

namespace cli {

namespace {

constexpr int kBarWidth = 30;

// "[#########---------------------]  30% Concluído..." for a percentage, the text otherwise.
QString statusText(const QString& text)
{
    static const QRegularExpression percentage(QStringLiteral("^(\\d{1,3})%"));
    const QRegularExpressionMatch m = percentage.match(text);
    if (!m.hasMatch())
        return text;
    // Percentages above 100 fill the bar; e.g. "37% Concluído..." gives 37 * 30 / 100 = 11 '#' and
    // 19 '-', and one space pads the two digits to three.
    const int done = qMin(m.captured(1).toInt(), 100) * kBarWidth / 100;
    return QLatin1Char('[') + QString(done, QLatin1Char('#')) +
           QString(kBarWidth - done, QLatin1Char('-')) + QStringLiteral("] ") +
           QString(3 - m.capturedLength(1), QLatin1Char(' ')) + text;
}

class StatusLine : public ui::Progress {
public:
    StatusLine(Console& console, const QString& text) : console_(console) { setText(text); }
    // Ending the wait erases the line, so later output starts at a clean line.
    ~StatusLine() override { console_.clearStatus(); }

    void setText(const QString& text) override { console_.status(statusText(text)); }
    void processEvents() override {}

private:
    Console& console_;
};

} // namespace

std::unique_ptr<ui::Progress> ConsoleWaits::openPlain(const QString& text)
{
    return std::make_unique<StatusLine>(console_, text);
}

std::unique_ptr<ui::Progress> ConsoleWaits::openActivity(const QString& caption)
{
    return std::make_unique<StatusLine>(console_, caption);
}

} // namespace cli
