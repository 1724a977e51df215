#include "presentation/TextTable.h"

#include "presentation/ResultView.h"

#include <QLocale>

namespace presentation {

QByteArray textTable(const ResultView& view, TextForm form)
{
    const bool csv = form == TextForm::Csv;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const ResultSet& results = view.resultSet();
    const QList<Field>& fields = results.fields();
    const QList<int> columns = tableOrder(fields);

    QStringList header;
    for (const int column : columns)
        header << fields[column].title();
    QString text = textLine(header, form);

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
        text += textLine(cells, form);
    }
    return textFile(text, form);
}

} // namespace presentation
