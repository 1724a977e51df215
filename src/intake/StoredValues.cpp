#include "intake/StoredValues.h"

#include "data/Win1252.h"

namespace intake {

namespace {

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

bool isControl(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::optional<char32_t> firstUnstorableCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x7F && c >= 0x20)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
        if (isControl(c) || !data::inWin1252(c))
            return c;
        if (c > 0xFFFF)
            ++i;
    }
    return std::nullopt;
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
    return QStringLiteral("Valor inválido na linha %1, campo %2: %3 (%4).")
        .arg(line)
        .arg(field, text, data::describe(fault));
}

} // namespace intake
