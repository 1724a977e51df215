#include "app/cli/FindingsTable.h"

#include "presentation/ResultView.h"

#include <QLocale>

namespace cli {

namespace {

using presentation::Field;
using presentation::FieldKind;

QString tsvCell(QString text)
{
    // A tab or line break inside a name would shift every column after it.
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
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QByteArray findingsTable(const presentation::ResultView& view, Format format)
{
    const bool csv = format == Format::Csv;
    const QString separator = csv ? QStringLiteral(";") : QStringLiteral("\t");
    const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const presentation::ResultSet& results = view.resultSet();
    const QList<Field>& fields = results.fields();

    auto line = [&](const QStringList& cells) {
        QStringList written;
        for (const QString& cell : cells)
            written << (csv ? csvCell(cell) : tsvCell(cell));
        return written.join(separator) + lineEnd;
    };

    // The grid's columns, then the fields it shows no column for.
    QList<int> columns;
    for (int column = 0; column < fields.size(); ++column)
        if (fields[column].shown())
            columns << column;
    for (int column = 0; column < fields.size(); ++column)
        if (!fields[column].shown())
            columns << column;

    QStringList header;
    for (const int column : columns)
        header << fields[column].title();
    QString text = line(header);

    for (int row = 0; row < view.rowCount(); ++row) {
        const int source = view.mapToSource(view.index(row, 0)).row();
        QStringList cells;
        for (const int column : columns) {
            const Field& field = fields[column];
            const QVariant value = results.value(source, column);
            if (!value.isValid())
                cells << QString();
            else if (field.kind == FieldKind::Amount)
                cells << (csv ? value.value<data::Amount>().toDisplayText(brazil, false)
                              : value.value<data::Amount>().toPlainText());
            else if (field.kind == FieldKind::Integer)
                cells << QString::number(value.toLongLong());
            else
                cells << value.toString();
        }
        text += line(cells);
    }
    return (csv ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

} // namespace cli
