/*
 * Holds two helpers for reading documents: a test of which code points XML admits, and the
 * Portuguese message giving a malformed document's line, column and cause.
 */
#include "intake/DocumentText.h"

namespace intake {

bool isXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD)) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString malformedDocumentMessage(TextPosition at, const QString& cause)
{
    return QStringLiteral("Arquivo XML mal formado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3")
        .arg(at.line)
        .arg(at.column)
        .arg(cause);
}

} // namespace intake
