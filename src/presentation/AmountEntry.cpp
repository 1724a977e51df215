/*
 * Reads a typed amount by first stripping an optional sign, then choosing which separator, if any,
 * is the decimal one, then checking and removing thousands groups from the whole part. Only the
 * rebuilt canonical text "sign whole.fraction" goes to data::Amount::parse. For example,
 * "1.234,56" under pt_BR has both separators, so the later comma is decimal and "1.234" is grouped
 * by points, giving "1234.56".
 */
#include "presentation/AmountEntry.h"

#include "failures/Errors.h"

namespace presentation {

namespace {

// Digits grouped by `separator` in threes after a first group of one to three digits, which
// does not start with a zero.
bool validGrouping(const QString& whole, QChar separator)
{
    // Splitting "1.234" on '.' gives "1" and "234", which passes; "12.34" fails because its second
    // group has two digits.
    const QStringList groups = whole.split(separator);
    if (groups.first().isEmpty() || groups.first().size() > 3 || groups.first().startsWith(u'0'))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

data::Amount typedAmount(const QString& text, const QLocale& locale)
{
    QString t = text.trimmed();
    QString sign;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        sign = t[0];
        t.remove(0, 1);
    }
    for (const QChar c : std::as_const(t))
        if (!c.isDigit() && c != u'.' && c != u',')
            throw failures::ConversionError::notAmount(text);

    const qsizetype lastPoint = t.lastIndexOf(u'.');
    const qsizetype lastComma = t.lastIndexOf(u',');
    // A group separator longer than one character is replaced by the null character, which no
    // typed character equals, so a lone separator is then always taken as decimal.
    const QChar group = locale.groupSeparator().size() == 1 ? locale.groupSeparator()[0] : u'\0';
    qsizetype decimal = -1;
    if (lastPoint >= 0 && lastComma >= 0) {
        decimal = std::max(lastPoint, lastComma);
    } else if (lastPoint >= 0 || lastComma >= 0) {
        const qsizetype at = std::max(lastPoint, lastComma);
        const QChar separator = t[at];
        // Under pt_BR, "1.234" has one point followed by three digits, so it is not lone and stays
        // a thousands group (1234), while "1234.5" has one digit after the point and is lone, so
        // the point is decimal.
        const bool lone = t.count(separator) == 1 && t.size() - at - 1 <= 2;
        if (separator != group || lone)
            decimal = at;
    }

    QString whole = decimal < 0 ? t : t.left(decimal);
    const QString fraction = decimal < 0 ? QString() : t.mid(decimal + 1);
    if (fraction.contains(u'.') || fraction.contains(u','))
        throw failures::ConversionError::notAmount(text);
    if (whole.contains(u'.') || whole.contains(u',')) {
        const QChar separator = whole.contains(u'.') ? u'.' : u',';
        if (whole.contains(u'.') && whole.contains(u','))
            throw failures::ConversionError::notAmount(text);
        // A whole part grouped by the decimal separator itself is refused; for example, "1,234,56"
        // under pt_BR makes the last comma decimal and leaves "1,234".
        if (decimal >= 0 && separator == t[decimal])
            throw failures::ConversionError::notAmount(text);
        if (!validGrouping(whole, separator))
            throw failures::ConversionError::notAmount(text);
        whole.remove(separator);
    }
    if (decimal >= 0 && fraction.isEmpty())
        throw failures::ConversionError::notAmount(text);
    const auto amount = data::Amount::parse(
        sign + whole + (decimal < 0 ? QString() : QStringLiteral(".") + fraction));
    // The check also refuses a non-blank entry that parses to the empty amount, and any fraction
    // of three or more digits.
    if (!amount || (amount->isEmpty() && !t.isEmpty()) || fraction.size() > 2)
        throw failures::ConversionError::notAmount(text);
    return *amount;
}

} // namespace presentation
