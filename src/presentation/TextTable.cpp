/*
 * Writes a view as text in its own order. ModelFields supplies the column order and titles for the
 * header line. Each view row then becomes one line of loaded values formatted by field kind.
 * textFile adds the form's encoding at the end.
 */
#include "presentation/TextTable.h"

#include "data/Amount.h"
#include "presentation/ModelFields.h"

#include <QAbstractItemModel>
#include <QLocale>

namespace presentation {

QByteArray textTable(const QAbstractItemModel& view, TextForm form)
{
    const bool csv = form == TextForm::Csv;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const ModelFields fields(view);
    const QList<int>& columns = fields.tableOrder();

    QStringList header;
    for (const int column : columns)
        header << fields.title(column);
    QString text = textLine(header, form);

    // Rows are read by view row, so the proxy's filter and sort decide which lines appear and in
    // what order.
    for (int row = 0; row < view.rowCount(); ++row) {
        QStringList cells;
        for (const int column : columns) {
            const QVariant value = loadedValue(view, row, column);
            // An invalid value is a NULL and gives an empty cell, whatever the field's kind.
            if (!value.isValid())
                cells << QString();
            else if (fields.kind(column) == FieldKind::Amount)
                cells << (csv ? value.value<data::Amount>().toDisplayText(brazil, false)
                              : value.value<data::Amount>().toPlainText());
            else if (fields.kind(column) == FieldKind::Integer)
                cells << QString::number(value.toLongLong());
            else
                cells << value.toString();
        }
        text += textLine(cells, form);
    }
    return textFile(text, form);
}

} // namespace presentation
