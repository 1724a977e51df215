/*
 * Parses decimal text into a signed count of cents and writes it back as text. parse() accepts XML
 * blanks, a sign, at most two significant decimals and sixteen whole digits, and reports why it
 * refuses. toPlainText and toDisplayText print the cents, and the ordering puts amounts without a
 * value before all others.
 */
#include "data/Amount.h"

namespace data {

namespace {

bool isXmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString describe(AmountFault fault)
{
    switch (fault) {
    case AmountFault::NotDecimal:
        return QStringLiteral("não é um número decimal");
    case AmountFault::TooManyDecimals:
        return QStringLiteral("mais de duas casas decimais");
    case AmountFault::OutOfRange:
        return QStringLiteral("fora do limite de NUMERIC(18,2)");
    case AmountFault::None:
        break;
    }
    // AmountFault::None has no description and yields an empty string.
    return {};
}

std::optional<Amount> Amount::parse(QStringView text, AmountFault* fault)
{
    const auto refuse = [fault](AmountFault why) -> std::optional<Amount> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    if (fault)
        *fault = AmountFault::None;
    qsizetype begin = 0, end = text.size();
    while (begin < end && isXmlBlank(text[begin]))
        ++begin;
    while (end > begin && isXmlBlank(text[end - 1]))
        --end;
    // Blank text is not refused: it yields a default Amount with the fault left at None.
    if (begin == end)
        return Amount();

    qsizetype i = begin;
    const bool negative = text[i] == u'-';
    if (text[i] == u'-' || text[i] == u'+')
        ++i;
    const qsizetype wholeStart = i;
    while (i < end && isAsciiDigit(text[i]))
        ++i;
    const qsizetype wholeEnd = i;
    qsizetype fractionStart = i, fractionEnd = i;
    if (i < end && text[i] == u'.') {
        fractionStart = ++i;
        while (i < end && isAsciiDigit(text[i]))
            ++i;
        fractionEnd = i;
    }
    // Refused when anything other than digits and one point remains, or when there are no digits
    // at all, as in "-", "." or "+.".
    if (i != end || (wholeEnd == wholeStart && fractionEnd == fractionStart))
        return refuse(AmountFault::NotDecimal);

    // Trailing zeros of the fraction and leading zeros of the whole part carry nothing.
    while (fractionEnd > fractionStart && text[fractionEnd - 1] == u'0')
        --fractionEnd;
    if (fractionEnd - fractionStart > 2)
        return refuse(AmountFault::TooManyDecimals);
    qsizetype firstSignificant = wholeStart;
    while (firstSignificant < wholeEnd && text[firstSignificant] == u'0')
        ++firstSignificant;
    // Sixteen whole digits plus two of cents make at most eighteen digits, within NUMERIC(18,2)
    // and a qint64.
    if (wholeEnd - firstSignificant > 16)
        return refuse(AmountFault::OutOfRange);

    qint64 cents = 0;
    for (qsizetype k = firstSignificant; k < wholeEnd; ++k)
        cents = cents * 10 + text[k].digitValue();
    // Fraction digits are padded to two: "12.340" trims to "12.34" and gives 1234 cents, while
    // "5.5" gives 550.
    for (qsizetype k = 0; k < 2; ++k)
        cents = cents * 10 +
                (fractionStart + k < fractionEnd ? text[fractionStart + k].digitValue() : 0);
    return Amount(negative ? -cents : cents);
}

QString Amount::toPlainText() const
{
    if (isEmpty())
        return {};
    // Written by hand: imports and listings write millions of them.
    const qint64 c = *cents_;
    // Built from -(c + 1), so the most negative qint64 gets a magnitude without overflowing the
    // negation.
    quint64 magnitude = c < 0 ? quint64(-(c + 1)) + 1 : quint64(c);
    // Twenty-four places hold the digits of any magnitude, the point and a sign; e.g. -5 cents is
    // written back to front as "-0.05".
    char16_t digits[24];
    char16_t* at = digits + 24;
    for (int i = 0; i < 2; ++i, magnitude /= 10)
        *--at = char16_t(u'0' + magnitude % 10);
    *--at = u'.';
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (c < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), digits + 24 - at);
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
        // Separators go in from the right every three digits: "1234567" becomes "1.234.567" with a
        // dot separator.
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, group);
    }
    return QStringLiteral("%1%2%3%4")
        .arg(c < 0 ? QStringLiteral("-") : QString(), whole, locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::partial_ordering operator<=>(const Amount& a, const Amount& b)
{
    // An Amount without a value is equivalent to another such, and less than any Amount with one.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty()
                   ? std::partial_ordering::equivalent
                   : (a.isEmpty() ? std::partial_ordering::less : std::partial_ordering::greater);
    return a.cents() <=> b.cents();
}

} // namespace data
