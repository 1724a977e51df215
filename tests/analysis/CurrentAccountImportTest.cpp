/*
 * Tests the current-account analysis's import through the fixture's helpers. import() stores a
 * generated document and returns its summary, table() and db() read QUINTARELO, and the view shows
 * one row per current account with its months side by side. The cases cover months replacing one
 * another whole, summing records of one key, continuity findings and their summary dialog, and
 * account codes carried between records. They also cover rollback on a refused record, locale
 * display of months 13 and 14, and the NUMERIC(18,2) limit on summed amounts.
 */
#include "AnalysisFixture.h"
#include "demo/ChartOfAccounts.h"
#include "support/UserLocale.h"

#include <QRegularExpression>

using documents::balance;
using documents::currentAccounts;

namespace {

using CurrentAccountImport = AnalysisFixture<analysis::currentAccountAnalysis>;

// The result row of a source of funds (the only identifying element of these documents).
int rowOf(analysis::Analysis& a, const QString& source)
{
    // Compares CORRENTE, with spaces collapsed, against the source as a number, so "01" finds the
    // row shown as "1". Returns -1 when no row matches.
    for (int r = 0; r < a.view().rowCount(); ++r)
        if (a.view().value(r, "CORRENTE").toString().simplified() ==
            QString::number(source.toInt()))
            return r;
    return -1;
}

QString amount(analysis::Analysis& a, const QString& source, const QString& field)
{
    const int row = rowOf(a, source);
    // A missing row gives "<no row>", so a test can tell it from an empty string, which is what a
    // NULL amount prints.
    return row < 0 ? QStringLiteral("<no row>")
                   : a.view().value(row, field).value<data::Amount>().toPlainText();
}

} // namespace

TEST_F(CurrentAccountImport, MonthsAccumulateAndAMonthIsReplacedWhole)
{
    ASSERT_TRUE(import("jan.xml", currentAccounts("1", {balance("01", "100.00", "150.00"),
                                                        balance("02", "20.00", "20.00")})));
    const QByteArray february =
        currentAccounts("2", {balance("01", "150.00", "90.00"), balance("03", "0.00", "5.00")});
    ASSERT_TRUE(import("fev.xml", february));
    const QStringList once = table("MES, CORRENTE");
    // Importing February again leaves the same MES, CORRENTE rows, because the month is replaced
    // rather than added to.
    ASSERT_TRUE(import("fev-again.xml", february));
    EXPECT_EQ(table("MES, CORRENTE"), once); // replaced, never doubled
    // The month given as "02" still replaces month 2, so February now holds only source 03,
    // counted once under MES '2'.
    ASSERT_TRUE(import("fev-02.xml", currentAccounts("02", {balance("03", "0.00", "5.00")})));
    EXPECT_EQ(
        db().query("SELECT COUNT(*), MIN(MES), MAX(MES) FROM QUINTARELO WHERE MES = '2'").rows[0],
        (QVariantList{1, "2", "2"}));
    ASSERT_TRUE(import("mai.xml", currentAccounts("05", {balance("01", "90.00", "90.00")})));

    // One result row per current account, its months side by side.
    EXPECT_EQ(analysis->view().rowCount(), 3);
    EXPECT_EQ(amount(*analysis, "01", "SALDOFINAL1"), "150.00");
    EXPECT_EQ(amount(*analysis, "01", "SALDOINICIAL2"), ""); // February no longer has it
    EXPECT_EQ(amount(*analysis, "01", "SALDOINICIAL5"), "90.00");
    EXPECT_EQ(amount(*analysis, "02", "SALDOINICIAL1"), "20.00");
    EXPECT_EQ(amount(*analysis, "03", "SALDOFINAL2"), "5.00");
    // Source 03 first came in February, so its January columns are NULL.
    EXPECT_EQ(amount(*analysis, "03", "SALDOINICIAL1"), "");
    // Only the month 5 record fills SALDOINICIAL5; every other stored row leaves it NULL.
    EXPECT_EQ(db().query("SELECT MES, SALDOINICIAL5 FROM QUINTARELO WHERE SALDOINICIAL5 IS NOT "
                         "NULL")
                  .rows.size(),
              1u);
    // Key columns as the intake built them; the account name from the chart.
    const QVariantList stored =
        db().query("SELECT TAG, CONTA, CORRENTE, CAMPOS, NOME_COMPLA, ENTIDADE FROM QUINTARELO "
                   "WHERE MES = '5'")
            .rows[0];
    EXPECT_EQ(stored[0], "CCFonteRecursos");
    EXPECT_EQ(stored[1], "111110201");
    // CORRENTE and CAMPOS are compared after simplified(), since they are stored with surrounding
    // spaces.
    EXPECT_EQ(stored[2].toString().simplified(), "1");
    EXPECT_EQ(stored[3].toString().simplified(), "FonteRecursos");
    EXPECT_FALSE(stored[4].toString().isEmpty());
    EXPECT_FALSE(stored[5].isValid()); // ENTIDADE is not written
}

TEST_F(CurrentAccountImport, RecordsOfOneKeyInOneMonthAreSummedAndAnEmptyDocumentEmptiesItsMonth)
{
    // Two records of source 04 in month 3 become one row: initials 10.00 + 5.50 = 15.50 and finals
    // 1.00 + 2.25 = 3.25.
    ASSERT_TRUE(import("mar.xml", currentAccounts("3", {balance("04", "10.00", "1.00"),
                                                        balance("04", "5.50", "2.25")})));
    EXPECT_EQ(analysis->view().rowCount(), 1);
    EXPECT_EQ(amount(*analysis, "04", "SALDOINICIAL3"), "15.50");
    EXPECT_EQ(amount(*analysis, "04", "SALDOFINAL3"), "3.25");

    // An empty month-3 document still succeeds and empties month 3, leaving no stored rows and no
    // result rows.
    const auto summary = import("mar-empty.xml", currentAccounts("3", {}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->records, 0);
    EXPECT_EQ(table("MES"), QStringList());
    EXPECT_EQ(analysis->view().rowCount(), 0);
    EXPECT_TRUE(seams.dialogs.shown.back().text.contains("\rForam Importados 0 registros\r"));
}

TEST_F(CurrentAccountImport, AnEqualLaterMonthClearsAnEarlierDifference)
{
    // February ends at 100.00 and March starts at 90.00, so the row is marked DF.
    ASSERT_TRUE(import("fev.xml", currentAccounts("2", {balance("01", "50.00", "100.00")})));
    ASSERT_TRUE(import("mar.xml", currentAccounts("3", {balance("01", "90.00", "80.00")})));
    EXPECT_EQ(analysis->view().value(0, "SITUACAO"), "DF");
    EXPECT_EQ(analysis->view().value(0, "DESCSITUACAO"),
              QStringLiteral("SALDO FINAL DE FEVEREIRO DIFERENTE DO SALDO INICIAL DE MARÇO"));
    // April starts at 80.00, March's final, so the current-account variant clears the earlier
    // difference, and the summary's first count, rows with a difference, is 0.
    const auto summary = import("abr.xml", currentAccounts("4", {balance("01", "80.00", "80.00")}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(analysis->view().value(0, "SITUACAO"), "");
    EXPECT_EQ(analysis->view().value(0, "DESCSITUACAO"), "");
    EXPECT_EQ(summary->found.first().second, 0); // rows with a difference

    // The summary counts the findings of every stored month, "NE" included.
    const auto more = import("mai.xml", currentAccounts("5", {balance("01", "80.00", "80.00"),
                                                              balance("02", "7.00", "7.00")}));
    ASSERT_TRUE(more);
    const QStringList lines = seams.dialogs.shown.back().text.split('\r');
    // Six parts once split at '\r'. Parts 0 and 1 go unchecked, and part 2 is the elapsed time as
    // hh:mm:ss.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(
        QRegularExpression("^Tempo decorrido: \\d\\d:\\d\\d:\\d\\d$").match(lines[2]).hasMatch());
    EXPECT_EQ(lines[3], "Foram Importados 2 registros");
    EXPECT_EQ(lines[4], "Foram encontrados 0 registro(s) com diferença de saldo.");
    EXPECT_EQ(lines[5], "Foram encontrados 1 registro(s) com saldo inicial diferente de 0 e não "
                        "encontrado em meses anteriores.");
    EXPECT_EQ(seams.dialogs.shown.back().caption, "Vivozedado Ririra");
}

TEST_F(CurrentAccountImport, AccountCodesCarryOverOnlyInContaContabilDocuments)
{
    documents::Record first = balance("01", "1.00", "1.00");
    documents::Record second = balance("02", "2.00", "2.00");
    second.account = QString(); // no ContaContabil element
    const QByteArray text = currentAccounts("1", {first, second});
    // The same text is imported under two file names. Only the upper-case name carries the first
    // record's account into the second, so the name is matched with case.
    for (const auto& [name, carried] :
         {std::pair{QStringLiteral("BALANCETE-CONTA-CONTABIL.xml"), true},
          std::pair{QStringLiteral("balancete-conta-contabil.xml"), false}}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(import(name, text));
        // CORRENTE is stored with spaces around the number, hence the '% 2 %' pattern for source
        // 02.
        const auto rows =
            db().query("SELECT CONTA FROM QUINTARELO WHERE CORRENTE LIKE '% 2 %'").rows;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], carried ? first.account : QString());
    }
}

TEST_F(CurrentAccountImport, AFailureHalfWayLeavesTheTableAsItWas)
{
    // A chart account that the database refuses once refuseAccount is called on it.
    const QString refused = tools::chartOfAccounts()[40].code;
    QList<documents::Record> records;
    for (int i = 1; i <= 6; ++i) {
        documents::Record r = balance(QString::number(i), "1.00", "1.00");
        if (i == 4)
            r.account = refused;
        records << r;
    }
    ASSERT_TRUE(import("jan.xml", currentAccounts("1", {balance("01", "3.00", "3.00")})));
    // February first holds sources 1 to 3, none of them refused.
    ASSERT_TRUE(import("fev.xml", currentAccounts("2", records.mid(0, 3))));
    const QStringList before = table("MES, CORRENTE");
    refuseAccount(refused);
    // The re-import reaches record 4, whose account is refused, midway through the month, and the
    // driver's error propagates; the next check shows that everything it did was undone.
    EXPECT_THROW(import("fev-again.xml", currentAccounts("2", records)), data::fb::DriverError);
    EXPECT_EQ(table("MES, CORRENTE"), before);
    // The waits seam counts none left open after the throw.
    EXPECT_EQ(seams.waits.open, 0);
}

TEST_F(CurrentAccountImport, MonthFourteenShowsWithoutThousandsSeparators)
{
    // The same amount goes into months 13 and 14, so only the month decides the format.
    ASSERT_TRUE(
        import("13.xml", currentAccounts("13", {balance("01", "1234567.80", "1234567.80")})));
    ASSERT_TRUE(
        import("14.xml", currentAccounts("14", {balance("01", "1234567.80", "1234567.80")})));
    const struct {
        const char* locale;
        const char* month13;
        const char* month14;
    } cases[] = {{testing_support::kBrazilianLocale, "1.234.567,80", "1234567,80"},
                 {testing_support::kCLocale, "1,234,567.80", "1234567.80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Each locale holds for this pass only. Month 13 groups thousands by the locale, and month
        // 14 never groups.
        const testing_support::ScopedLocale locale(c.locale);
        EXPECT_EQ(shown("SALDOFINAL13"), QStringList{c.month13});
        EXPECT_EQ(shown("SALDOINICIAL14"), QStringList{c.month14});
    }
}

// One current account's records of a month are read back summed; a document whose sums would
// not fit NUMERIC(18,2) is refused before the month is deleted. Amounts go in exactly.
TEST_F(CurrentAccountImport, SumsThatCannotBeReadBackAreRefusedBeforeAnythingChanges)
{
    // Leading zeros are accepted, and the amount reads back exactly as 1.50.
    ASSERT_TRUE(import("fev.xml", currentAccounts("2", {balance("01",
                                                                "000000000000000000000000"
                                                                "00000000000000000001.5",
                                                                "99999999999999.99")})));
    EXPECT_EQ(amount(*analysis, "01", "SALDOINICIAL2"), "1.50");
    const QStringList before = table("MES, CORRENTE");

    // Builds 101 records of one current account, each with a final of 99999999999999.99. 100 of
    // them sum to 9999999999999999.00, which still fits NUMERIC(18,2), and the 101st would exceed
    // it.
    const QList<documents::Record> maximum(101, balance("01", "0.00", "99999999999999.99"));
    try {
        import("fev-max.xml", currentAccounts("2", maximum));
        ADD_FAILURE();
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(),
                  "Valor inválido no registro da linha 105, campo SALDOFINAL: 99999999999999.99 "
                  "(somado aos demais valores desse campo da mesma conta no mês, "
                  "ultrapassa o limite de NUMERIC(18,2)).");
    }
    // The refusal came before February was deleted, so source 01's 1.50 row is still there.
    EXPECT_EQ(table("MES, CORRENTE"), before);

    // Other current accounts have sums of their own.
    QList<documents::Record> split = maximum.mid(0, 100);
    split << balance("02", "0.00", "99999999999999.99");
    ASSERT_TRUE(import("fev-split.xml", currentAccounts("2", split)));
    EXPECT_EQ(amount(*analysis, "01", "SALDOFINAL2"), "9999999999999999.00");
    EXPECT_EQ(amount(*analysis, "02", "SALDOFINAL2"), "99999999999999.99");
}
