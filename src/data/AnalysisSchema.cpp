/*
 * Describes the three tables of the analysis database in one static list and turns that list into
 * SQL: a CREATE TABLE from each table's leading columns plus its numbered balance groups, and
 * CREATE INDEX statements from its index list. Lookups by table or column name raise
 * failures::DataAccessError when the name is unknown. Only text columns carry a length, and only
 * some are NOT NULL.
 */
#include "data/AnalysisSchema.h"

#include "failures/Errors.h"

namespace data {
namespace {

ColumnDef text(const char* name, int length, bool notNull = false)
{
    return {QLatin1String(name), ColumnKind::Text, length, notNull};
}

ColumnDef integer(const char* name)
{
    return {QLatin1String(name), ColumnKind::Integer, 0, false};
}

ColumnDef amount(const char* name)
{
    return {QLatin1String(name), ColumnKind::Amount, 0, false};
}

// The list is built once, on first use. QUINTARELO and COMPARACONTABIL have 14 balance groups,
// CORRENTEMES has 2, and CORRENTEMES has no indexes.
const QList<TableDef>& tables()
{
    // In the order the data module checks them.
    static const QList<TableDef> defs{
        {QStringLiteral("QUINTARELO"),
         {text("TAG", 60, true), text("CAMPOS", 200), text("CONTA", 20, true), text("MES", 2),
          text("NOME_COMPLA", 90), integer("ENTIDADE"), text("CORRENTE", 200, true)},
         14,
         {{QStringLiteral("IX_QUINTARELO_CORRENTE"),
           {QStringLiteral("TAG"), QStringLiteral("CONTA"), QStringLiteral("NOME_COMPLA"),
            QStringLiteral("CORRENTE"), QStringLiteral("CAMPOS")}},
          {QStringLiteral("IX_QUINTARELO_MES"), {QStringLiteral("MES")}}}},
        {QStringLiteral("CORRENTEMES"),
         {text("TAG", 60, true), text("CAMPOS", 200), text("CONTA", 20, true),
          text("NOME_COMPLA", 90), integer("ENTIDADE"), text("MES", 2),
          text("CORRENTE", 200, true)},
         2},
        {QStringLiteral("COMPARACONTABIL"),
         {integer("ENTIDADE"), text("CONTACONTABIL", 20, true), text("NOME_CONPLA", 90),
          text("MES", 2)},
         14,
         {{QStringLiteral("IX_COMPARACONTABIL_CONTA"),
           {QStringLiteral("ENTIDADE"), QStringLiteral("CONTACONTABIL"),
            QStringLiteral("NOME_CONPLA")}},
          {QStringLiteral("IX_COMPARACONTABIL_MES"), {QStringLiteral("MES")}}}},
    };
    return defs;
}

} // namespace

QString ColumnDef::sqlType() const
{
    switch (kind) {
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::Amount:
        return QStringLiteral("NUMERIC(18,2)");
    }
    // Only reached if kind holds a value outside the three cases; it gives empty text.
    return {};
}

const ColumnDef& TableDef::column(const QString& columnName) const
{
    // Only the head columns are searched, so a grouped name such as SALDOINICIAL1 raises
    // fieldNotFound.
    for (const ColumnDef& c : head)
        if (c.name == columnName)
            return c;
    throw failures::DataAccessError::fieldNotFound(columnName, name);
}

QList<ColumnDef> TableDef::columns() const
{
    QList<ColumnDef> all = head;
    // Example: CORRENTEMES has 7 head columns plus 2 × 6 grouped ones, 19 in all, ending in
    // NATINICIAL2 … NATFINAL2; QUINTARELO has 7 + 14 × 6 = 91.
    for (int k = 1; k <= groups; ++k)
        for (ColumnDef c : balanceColumns()) {
            // c is taken by value, so the shared balanceColumns() list keeps its unnumbered names.
            c.name += QString::number(k);
            all.append(c);
        }
    return all;
}

const QStringList& analysisTables()
{
    static const QStringList names = [] {
        QStringList n;
        for (const TableDef& t : tables())
            n << t.name;
        return n;
    }();
    return names;
}

const TableDef& tableDef(const QString& table)
{
    for (const TableDef& t : tables())
        if (t.name == table)
            return t;
    throw failures::DataAccessError::tableDoesNotExist(table);
}

const QList<ColumnDef>& balanceColumns()
{
    static const QList<ColumnDef> columns{text("NATINICIAL", 1),      amount("SALDOINICIAL"),
                                          amount("MOVIMENTOCREDITO"), amount("MOVIMENTODEBITO"),
                                          amount("SALDOFINAL"),       text("NATFINAL", 1)};
    return columns;
}

QStringList balanceGroupColumns(int group)
{
    QStringList names;
    for (const ColumnDef& c : balanceColumns())
        names << c.name + QString::number(group);
    return names;
}

QStringList createIndexStatements(const QString& table)
{
    QStringList statements;
    // tableDef raises an error for an unknown table; a table with no indexes gives an empty list.
    for (const IndexDef& index : tableDef(table).indexes)
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(index.name, table, index.columns.join(QStringLiteral(", ")));
    return statements;
}

QString createTableStatement(const QString& table)
{
    QStringList parts;
    // Each part reads like "TAG VARCHAR(60) NOT NULL" or "SALDOFINAL3 NUMERIC(18,2)".
    for (const ColumnDef& c : tableDef(table).columns())
        parts << c.name + QLatin1Char(' ') + c.sqlType() +
                     (c.notNull ? QStringLiteral(" NOT NULL") : QString());
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, parts.join(QStringLiteral(", ")));
}

} // namespace data
