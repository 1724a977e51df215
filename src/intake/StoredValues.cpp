/*
 * Checks whether a document's text values can be stored exactly as written, and words each refusal
 * in Portuguese with the line, the field and the value. The checks are pure functions on the text.
 * firstUnstorableCharacter walks code points, integerValue and storableInteger parse whole decimal
 * numbers within their range, and withoutBlanks trims XML blanks. Every message that echoes a
 * value passes it through shownValue, so all of them cut long values the same way.
 */
#include "intake/StoredValues.h"

#include "data/Win1252.h"

#include <algorithm>
#include <limits>

namespace intake {

namespace {

// A value longer than this many UTF-16 units is cut to it and given an ellipsis, so a
// 400-character value shows as 150 characters plus U+2026.
constexpr qsizetype kShownLength = 150;

// Upper-case hex padded to at least four digits: 0x9 gives U+0009 and 0x1F600 gives U+1F600.
QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

// Covers C0 controls other than tab, LF and CR, plus DEL and the C1 range 0x80–0x9F. These are
// tested before Windows-1252, so the message names them only by code point.
bool isControl(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

QString invalidValueMessage(qint64 line, const QString& field, const QString& text,
                            const QString& reason)
{
    return QStringLiteral("Valor inválido na linha %1, campo %2: %3 (%4).")
        .arg(line)
        .arg(field, shownValue(text), reason);
}

} // namespace

std::optional<char32_t> firstUnstorableCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x7F && c >= 0x20)
            continue;
        // A high surrogate followed by a low one is judged as the single code point they form. An
        // unpaired surrogate is judged as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
        if (isControl(c) || !data::inWin1252(c))
            return c;
        // A code point above U+FFFF took two UTF-16 units, so its low surrogate is stepped over.
        if (c > 0xFFFF)
            ++i;
    }
    return std::nullopt;
}

// Only space, tab, LF and CR are trimmed, the blanks XML allows. QString::trimmed would also
// remove other Unicode spaces.
QStringView withoutBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

std::optional<qint64> integerValue(QStringView text)
{
    text = withoutBlanks(text);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    // The magnitude is built unsigned up to 2^63, the size of the most negative qint64, so that
    // value parses even though its positive form overflows.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) + 1; // of -2^63
    quint64 magnitude = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c.unicode() - u'0';
        // Rejects before multiplying whenever magnitude * 10 + digit would pass 2^63. With
        // magnitude 922337203685477580, digit 8 reaches exactly 2^63 and passes; digit 9 fails.
        if (magnitude > (kLimit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative && magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    // Negating in unsigned arithmetic keeps -2^63 reachable: 0 - 2^63 is 2^63 as a quint64, which
    // converts to the qint64 minimum.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<qint32> storableInteger(const QString& text)
{
    const std::optional<qint64> value = integerValue(text);
    if (!value || *value < std::numeric_limits<qint32>::min() ||
        *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

QString shownValue(const QString& value)
{
    return value.size() <= kShownLength ? value : value.left(kShownLength) + QChar(0x2026);
}

QString unstorableCharacterMessage(qint64 line, const QString& field, char32_t c)
{
    if (isControl(c))
        return QStringLiteral("Caractere não aceito na linha %1, campo %2: %3, um caractere de "
                              "controle.")
            .arg(line)
            .arg(field, codePoint(c));
    return QStringLiteral("Caractere não aceito na linha %1, campo %2: %3 (%4), que o banco de "
                          "dados de análise (Windows-1252) não guarda.")
        .arg(line)
        .arg(field, QString::fromUcs4(&c, 1), codePoint(c));
}

QString invalidAmountMessage(qint64 line, const QString& field, const QString& text,
                             data::AmountFault fault)
{
    return invalidValueMessage(line, field, text, data::describe(fault));
}

QString invalidIntegerMessage(qint64 line, const QString& field, const QString& text)
{
    // Repeats integerValue's shape test without its range, to tell an integer too large for the
    // field from text that is no integer. "99999999999" is out of range, while "12a" and "" are
    // not integers.
    QStringView digits = withoutBlanks(text);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    const bool integer =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return invalidValueMessage(line, field, text,
                               integer ? QStringLiteral("número inteiro fora do limite")
                                       : QStringLiteral("não é um número inteiro"));
}

QString tooLongMessage(qint64 line, const QString& field, const QString& text, int width)
{
    // The count is QString::size, in UTF-16 units, so a character above U+FFFF counts as two.
    return invalidValueMessage(
        line, field, text,
        QStringLiteral("%1 caracteres; o banco de dados de análise guarda até %2")
            .arg(text.size())
            .arg(width));
}

QString invalidNatureMessage(qint64 line, const QString& field, const QString& text)
{
    return invalidValueMessage(line, field, text,
                               QStringLiteral("a natureza do saldo é uma única letra"));
}

QString repeatedElementMessage(qint64 line, const QString& field, const QString& text,
                               qint64 firstLine)
{
    return QStringLiteral("Elemento repetido na linha %1, campo %2: %3 (já informado na linha "
                          "%4).")
        .arg(line)
        .arg(field, shownValue(text))
        .arg(firstLine);
}

QString incompleteRecordMessage(qint64 line, const QString& record, const QString& field)
{
    return QStringLiteral("Registro incompleto na linha %1, registro %2: falta o valor de %3.")
        .arg(line)
        .arg(record, field);
}

} // namespace intake
