#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

namespace data {

// Database text is single-byte Windows-1252; these are the only conversions at that boundary.
QString fromWin1252(const char* bytes, qsizetype length);
inline QString fromWin1252(const QByteArray& bytes)
{
    return fromWin1252(bytes.constData(), bytes.size());
}
// Characters outside the code page become '?'.
QByteArray toWin1252(const QString& text);
// The same, added at the end of a buffer.
void appendWin1252(std::string& out, QStringView text);
// Whether the code page holds the character.
bool inWin1252(char32_t c);

} // namespace data
