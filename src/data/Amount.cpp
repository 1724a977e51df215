#include "data/Amount.h"

namespace data {

std::optional<Amount> Amount::parse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Amount();
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++wholeDigits) {
        if (whole > (INT64_MAX / 100 - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].isDigit(); ++i, ++fractionDigits) {
            if (fractionDigits >= 2) {
                if (t[i] != u'0')
                    return std::nullopt; // more than cents would be rounded away
                continue;
            }
            fraction = fraction * 10 + t[i].digitValue();
        }
    }
    if (i != t.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    const qint64 cents = whole * 100 + fraction;
    return Amount(negative ? -cents : cents);
}

QString Amount::toPlainText() const
{
    if (isEmpty())
        return {};
    const qint64 c = *cents_;
    const quint64 magnitude = c < 0 ? quint64(-(c + 1)) + 1 : quint64(c);
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Amount::toDisplayText(const QLocale& locale, bool grouping) const
{
    if (isEmpty())
        return {};
    const qint64 c = *cents_;
    const quint64 magnitude = c < 0 ? quint64(-(c + 1)) + 1 : quint64(c);
    QString whole = QString::number(magnitude / 100);
    if (grouping) {
        const QString group = locale.groupSeparator();
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, group);
    }
    return QStringLiteral("%1%2%3%4")
        .arg(c < 0 ? QStringLiteral("-") : QString(), whole, locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::partial_ordering operator<=>(const Amount& a, const Amount& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty()
                   ? std::partial_ordering::equivalent
                   : (a.isEmpty() ? std::partial_ordering::less : std::partial_ordering::greater);
    return a.cents() <=> b.cents();
}

} // namespace data
