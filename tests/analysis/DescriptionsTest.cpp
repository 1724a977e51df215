/*
 * Checks each of three analysis descriptions against the text the windows and imports rely on: its
 * read query, the search filter built from typed values, its clear statement, and lookup by its
 * own name. The expected pivot queries come from a local helper, so the many summed month columns
 * need not be written out. An unknown name must look up to nullptr.
 */
#include "analysis/AnalysisDescription.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using analysis::AnalysisDescription;

namespace {

// Expected pivot query: the key columns, then four sums for each month 1 to 14, 56 in all; month 3
// adds, for instance, SUM(SALDOINICIAL3) AS SALDOINICIAL3.
QString pivot(const QString& keys, const QString& table, const QString& groupBy,
              const QString& orderBy)
{
    QStringList items{keys};
    for (int m = 1; m <= 14; ++m)
        for (const char* c : {"SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "SALDOFINAL"})
            items << QString("SUM(%1%2) AS %1%2").arg(c).arg(m);
    // Group and order lists are copied verbatim, so spacing such as "TAG,CONTA" against "TAG,
    // CONTA" must match the description exactly.
    return "SELECT " + items.join(", ") + " FROM " + table + " GROUP BY " + groupBy + " ORDER BY " +
           orderBy + " ASCENDING";
}

} // namespace

// What the windows, the imports and the batch command take from each description.
TEST(Descriptions, ReadsSearchesAndClearsAsTheWindowsDo)
{
    struct Case {
        // A reference, so the lookup check compares addresses: analysisNamed must return this very
        // object.
        const AnalysisDescription& d;
        QString read;
        QHash<QString, QString> typed;
        QString search;
        QString clear;
    };
    // The typed values fix trimming and match kinds: " 12 " becomes an exact '12', accounts match
    // by prefix, names upper-cased anywhere, while CORRENTE keeps its spaces inside '% 01 %'.
    const Case cases[] = {
        {analysis::ledgerAnalysis(),
         pivot("ENTIDADE, CONTACONTABIL, NOME_CONPLA", "COMPARACONTABIL",
               "ENTIDADE, CONTACONTABIL, NOME_CONPLA", "ENTIDADE,CONTACONTABIL"),
         {{"ENTIDADE", " 12 "}, {"CONTACONTABIL", "1234 "}, {"NOME_CONPLA", "CAIXA"}},
         "ENTIDADE = '12'  AND CONTACONTABIL LIKE '1234%'  AND UPPER(NOME_CONPLA) LIKE "
         "'%CAIXA%' ",
         "delete from comparacontabil"},
        {analysis::currentAccountAnalysis(),
         pivot("TAG, CONTA, NOME_COMPLA, CORRENTE, CAMPOS", "QUINTARELO",
               "TAG,CONTA,NOME_COMPLA, CORRENTE, CAMPOS", "TAG,CONTA,CORRENTE"),
         {{"TAG", " FR "}, {"CONTA", "1234"}, {"CORRENTE", " 01 "}, {"NOME_COMPLA", "CAIXA"}},
         "UPPER(TAG) LIKE 'FR%'  AND CONTA LIKE '1234%'  AND CORRENTE LIKE '% 01 %'  AND "
         "UPPER(NOME_COMPLA) LIKE '%CAIXA%' ",
         "delete from quintarelo"},
        {analysis::sameMonthAnalysis(),
         "SELECT TAG, CONTA, NOME_COMPLA, CORRENTE, CAMPOS, NATINICIAL1, SALDOINICIAL1, "
         "MOVIMENTOCREDITO1, MOVIMENTODEBITO1, SALDOFINAL1, NATFINAL1, NATINICIAL2, "
         "SALDOINICIAL2, MOVIMENTOCREDITO2, MOVIMENTODEBITO2, SALDOFINAL2, NATFINAL2 FROM "
         "CORRENTEMES ORDER BY TAG,CONTA,CORRENTE ASCENDING",
         {},
         "",
         "delete from correntemes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.name.toStdString());
        EXPECT_EQ(c.d.readQuery(), c.read);
        EXPECT_EQ(c.d.searchFilter(c.typed).text(), c.search);
        EXPECT_EQ(c.d.clearStatement(), c.clear);
        EXPECT_EQ(analysis::analysisNamed(c.d.name), &c.d);
    }
    EXPECT_EQ(analysis::analysisNamed("stock"), nullptr);
}
