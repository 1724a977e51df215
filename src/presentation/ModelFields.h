#pragma once

#include "presentation/Field.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

namespace presentation {

// The fields of a result model, a result set or any proxy over one, as its header tells them.
// Read once, so that a writer going through many rows finds its columns without a search by
// name for each cell.
class ModelFields {
public:
    explicit ModelFields(const QAbstractItemModel& model);

    // The column of the named field (without regard to letter case); raises the missing-field
    // error.
    int column(const QString& name) const;
    FieldKind kind(int column) const { return kinds_.at(column); }
    const QString& title(int column) const { return titles_.at(column); }
    // How tables of the rows (text tables, workbooks) order the fields: the grid's columns
    // first, then the fields it shows no column for.
    const QList<int>& tableOrder() const { return tableOrder_; }

private:
    QHash<QString, int> byName_; // upper-case name -> column
    QList<FieldKind> kinds_;
    QList<QString> titles_;
    QList<int> tableOrder_;
};

// A cell's value as loaded (ValueRole).
QVariant loadedValue(const QAbstractItemModel& model, int row, int column);

} // namespace presentation
