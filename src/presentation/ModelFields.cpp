/*
 * Reads a model's horizontal header once into lookup tables: field name to column, each column's
 * kind and title, and an order for tables. loadedValue reads one cell's ValueRole.
 */
#include "presentation/ModelFields.h"

#include "failures/Errors.h"
#include "presentation/Roles.h"

#include <QAbstractItemModel>

namespace presentation {

ModelFields::ModelFields(const QAbstractItemModel& model)
{
    QList<int> others;
    for (int column = 0; column < model.columnCount(); ++column) {
        const auto header = [&](int role) {
            return model.headerData(column, Qt::Horizontal, role);
        };
        // Names are stored upper-cased, so a lookup in any letter case finds them; a repeated name
        // keeps the later column.
        byName_.insert(header(FieldNameRole).toString().toUpper(), column);
        kinds_.append(FieldKind(header(FieldKindRole).toInt()));
        titles_.append(header(Qt::DisplayRole).toString());
        (header(GridColumnRole).toBool() ? tableOrder_ : others).append(column);
    }
    // Grid columns keep their own order, and the rest follow: with columns 0 and 2 shown and 1
    // not, the order is 0, 2, 1.
    tableOrder_ += others;
}

int ModelFields::column(const QString& name) const
{
    const auto found = byName_.constFind(name.toUpper());
    if (found == byName_.cend())
        throw failures::DataAccessError::fieldNotFound(name);
    return *found;
}

QVariant loadedValue(const QAbstractItemModel& model, int row, int column)
{
    return model.index(row, column).data(ValueRole);
}

} // namespace presentation
