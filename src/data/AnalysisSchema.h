#pragma once

#include <QString>
#include <QStringList>

namespace data {

// The three tables of the analysis database, in the order the data module checks them.
const QStringList& analysisTables();

// The CREATE TABLE statement of one analysis table.
QString createTableStatement(const QString& table);

// The indexes made together with a new table: the grouped reads of the two monthly tables sort
// on their key columns. A table that already exists is left as it is.
QStringList createIndexStatements(const QString& table);

// "SALDOINICIAL" + 3 and the like: the six columns of one balance group, in table order.
QStringList balanceGroupColumns(int group);

} // namespace data
