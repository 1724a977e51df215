#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

enum class ColumnKind { Text, Integer, Amount };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int length = 0; // characters, text columns only
    bool notNull = false;

    QString sqlType() const;
};

// An index made together with its table.
struct IndexDef {
    QString name;
    QStringList columns;
};

// One analysis table: its leading columns, then `groups` balance groups of six columns each,
// numbered from 1 (months 1..14, or the two documents compared).
struct TableDef {
    QString name;
    QList<ColumnDef> head;
    int groups = 0;
    // The grouped reads of the two monthly tables sort on their key columns, and their imports
    // find a month's rows by MES.
    QList<IndexDef> indexes{};

    // A leading column by name; raises failures::DataAccessError when the table has none.
    const ColumnDef& column(const QString& name) const;
    QList<ColumnDef> columns() const; // in table order, groups included
};

// The three tables of the analysis database, in the order the data module checks them.
const QStringList& analysisTables();
const TableDef& tableDef(const QString& table);

// The CREATE TABLE statement of one analysis table.
QString createTableStatement(const QString& table);

// The CREATE INDEX statements of a new table's indexes. A table that already exists is left as
// it is.
QStringList createIndexStatements(const QString& table);

// The six columns of a balance group without their number, in table order: the nature letter
// of the initial balance, the initial balance, credit, debit, final balance, its nature letter.
const QList<ColumnDef>& balanceColumns();
// "SALDOINICIAL" + 3 and the like: the six columns of one balance group, in table order.
QStringList balanceGroupColumns(int group);

} // namespace data
