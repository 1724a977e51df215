#include "data/AnalysisSchema.h"

namespace data {
namespace {

struct ColumnDef {
    const char* name;
    const char* type;
    bool notNull;
};

QString columns(std::initializer_list<ColumnDef> head, int groups)
{
    QStringList parts;
    for (const auto& c : head)
        parts << QStringLiteral("%1 %2%3").arg(QLatin1String(c.name), QLatin1String(c.type),
                                               c.notNull ? QStringLiteral(" NOT NULL") : QString());
    for (int k = 1; k <= groups; ++k) {
        const QStringList names = balanceGroupColumns(k);
        const char* types[] = {"VARCHAR(1)",    "NUMERIC(18,2)", "NUMERIC(18,2)",
                               "NUMERIC(18,2)", "NUMERIC(18,2)", "VARCHAR(1)"};
        for (int i = 0; i < names.size(); ++i)
            parts << names[i] + QLatin1Char(' ') + QLatin1String(types[i]);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

const QStringList& analysisTables()
{
    static const QStringList tables{QStringLiteral("QUINTARELO"), QStringLiteral("CORRENTEMES"),
                                    QStringLiteral("COMPARACONTABIL")};
    return tables;
}

QStringList balanceGroupColumns(int group)
{
    const QString k = QString::number(group);
    return {QStringLiteral("NATINICIAL") + k,       QStringLiteral("SALDOINICIAL") + k,
            QStringLiteral("MOVIMENTOCREDITO") + k, QStringLiteral("MOVIMENTODEBITO") + k,
            QStringLiteral("SALDOFINAL") + k,       QStringLiteral("NATFINAL") + k};
}

QStringList createIndexStatements(const QString& table)
{
    if (table == QLatin1String("COMPARACONTABIL"))
        return {QStringLiteral("CREATE INDEX IX_COMPARACONTABIL_CONTA ON COMPARACONTABIL "
                               "(ENTIDADE, CONTACONTABIL, NOME_CONPLA)")};
    if (table == QLatin1String("QUINTARELO"))
        return {QStringLiteral("CREATE INDEX IX_QUINTARELO_CORRENTE ON QUINTARELO "
                               "(TAG, CONTA, NOME_COMPLA, CORRENTE, CAMPOS)")};
    return {};
}

QString createTableStatement(const QString& table)
{
    QString body;
    if (table == QLatin1String("QUINTARELO"))
        body = columns({{"TAG", "VARCHAR(60)", true},
                        {"CAMPOS", "VARCHAR(200)", false},
                        {"CONTA", "VARCHAR(20)", true},
                        {"MES", "VARCHAR(2)", false},
                        {"NOME_COMPLA", "VARCHAR(90)", false},
                        {"ENTIDADE", "INTEGER", false},
                        {"CORRENTE", "VARCHAR(200)", true}},
                       14);
    else if (table == QLatin1String("CORRENTEMES"))
        body = columns({{"TAG", "VARCHAR(60)", true},
                        {"CAMPOS", "VARCHAR(200)", false},
                        {"CONTA", "VARCHAR(20)", true},
                        {"NOME_COMPLA", "VARCHAR(90)", false},
                        {"ENTIDADE", "INTEGER", false},
                        {"MES", "VARCHAR(2)", false},
                        {"CORRENTE", "VARCHAR(200)", true}},
                       2);
    else if (table == QLatin1String("COMPARACONTABIL"))
        body = columns({{"ENTIDADE", "INTEGER", false},
                        {"CONTACONTABIL", "VARCHAR(20)", true},
                        {"NOME_CONPLA", "VARCHAR(90)", false},
                        {"MES", "VARCHAR(2)", false}},
                       14);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, body);
}

} // namespace data
