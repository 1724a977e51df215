/*
 * Builds the findings as delimited text. It puts the result set's shown columns before the hidden
 * ones and writes their titles. It then walks the view's rows, maps each to its source row, and
 * formats every cell by its field kind. presentation::textFile finishes the file for the chosen
 * form.
 */
#include "app/cli/FindingsTable.h"

#include "presentation/ResultView.h"
#include "presentation/TextLines.h"

#include <QLocale>

namespace cli {

namespace {

using presentation::Field;
using presentation::FieldKind;

} // namespace

QByteArray findingsTable(const presentation::ResultView& view, Format format)
{
    const bool csv = format == Format::Csv;
    const presentation::TextForm form =
        csv ? presentation::TextForm::Csv : presentation::TextForm::Tsv;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const presentation::ResultSet& results = view.resultSet();
    const QList<Field>& fields = results.fields();

    const auto line = [form](const QStringList& cells) {
        return presentation::textLine(cells, form);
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
        // Rows follow the view's order and filter, while values are read from the result set by
        // source row.
        const int source = view.mapToSource(view.index(row, 0)).row();
        QStringList cells;
        for (const int column : columns) {
            const Field& field = fields[column];
            const QVariant value = results.value(source, column);
            // An invalid value, such as an absent month, is an empty cell. An amount of 123450
            // cents becomes "1234,50" in Csv (Brazilian decimal comma, no grouping) and "1234.50"
            // in Tsv.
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
    return presentation::textFile(text, form);
}

} // namespace cli
