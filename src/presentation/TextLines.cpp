/*
 * Turns rows of cells into text lines of one TextForm. Each cell is made safe for the form, the
 * cells are joined by the form's separator, and the form's line end is appended. textFile then
 * encodes the gathered lines as UTF-8, adding the byte-order mark for CSV only.
 */
#include "presentation/TextLines.h"

namespace presentation {

namespace {

// Characters are replaced one for one, so "a\tb" becomes "a b" and the cell keeps its length.
QString tsvCell(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

QString csvCell(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled inside the surrounding quotes, so x;"y" is written as "x;""y""".
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString textLine(const QStringList& cells, TextForm form)
{
    const bool csv = form == TextForm::Csv;
    QStringList written;
    for (const QString& cell : cells)
        written << (csv ? csvCell(cell) : tsvCell(cell));
    return written.join(csv ? QStringLiteral(";") : QStringLiteral("\t")) +
           (csv ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

QByteArray textFile(const QString& lines, TextForm form)
{
    return (form == TextForm::Csv ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lines.toUtf8();
}

} // namespace presentation
