#include "intake/DocumentText.h"

namespace intake {

bool isXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD)) || (c >= 0x10000 && c <= 0x10FFFF);
}

TextPosition positionOf(const QByteArray& utf8, qsizetype offset)
{
    TextPosition p;
    const qsizetype end = qMin(offset, utf8.size());
    for (qsizetype i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n' && i > 0 && utf8[i - 1] == '\r')
            continue; // the CR ended the line
        if (c == '\r' || c == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((c & 0xC0) != 0x80) { // continuation bytes belong to the character before
            ++p.column;
        }
    }
    return p;
}

QString malformedDocumentMessage(TextPosition at, const QString& cause)
{
    return QStringLiteral("Arquivo XML mal formado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3")
        .arg(at.line)
        .arg(at.column)
        .arg(cause);
}

} // namespace intake
