#include "intake/DocumentText.h"

#include "data/Win1252.h"

#include <QRegularExpression>

namespace intake {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

} // namespace

TextEncoding declaredEncoding(const QByteArray& head)
{
    if (head.startsWith(utf8Bom))
        return TextEncoding::Utf8;
    // The declaration is ASCII in every encoding we read, and it ends within the first line.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch m =
        declaration.match(QString::fromLatin1(head.left(qMin<qsizetype>(head.size(), 256))));
    if (!m.hasMatch())
        return TextEncoding::Utf8;
    const QString name = m.captured(1).toLower();
    if (name == QLatin1String("iso-8859-1") || name == QLatin1String("iso8859-1") ||
        name == QLatin1String("iso_8859-1") || name == QLatin1String("latin1"))
        return TextEncoding::Latin1;
    if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252"))
        return TextEncoding::Windows1252;
    return TextEncoding::Utf8;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case TextEncoding::Windows1252:
        return data::fromWin1252(bytes);
    case TextEncoding::Utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}

QByteArray documentAsUtf8(QByteArray bytes)
{
    const TextEncoding encoding = declaredEncoding(bytes);
    if (encoding != TextEncoding::Utf8)
        return decodeText(bytes, encoding).toUtf8();
    if (bytes.startsWith(utf8Bom))
        bytes.remove(0, utf8Bom.size());
    return bytes;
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
