#pragma once

#include <QString>
#include <QStringList>

namespace data {

// The three tables of the analysis database, in the order the data module checks them.
const QStringList& analysisTables();

// The CREATE TABLE statement of one analysis table.
QString createTableStatement(const QString& table);

// "SALDOINICIAL" + 3 and the like: the six columns of one balance group, in table order.
QStringList balanceGroupColumns(int group);

} // namespace data
