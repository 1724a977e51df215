/*
 * Tests the same-month analysis, which pairs the current-account balances of two documents of one
 * month imported into slots 1 and 2. Each test imports through the fixture's `import` with a slot
 * number, then reads the result grid, the import summary or the CORRENTEMES rows by SQL. The cases
 * cover which difference names a row, how a slot's import leaves the other slot alone, summing of
 * repeated keys, which stored row is paired when a key is stored twice, and a database refusal
 * half-way through an import.
 */
#include "AnalysisFixture.h"
#include "demo/ChartOfAccounts.h"

using documents::balance;
using documents::currentAccounts;
using documents::Record;

namespace {

using SameMonth = AnalysisFixture<analysis::sameMonthAnalysis>;

// The finding expected when a key is present in only one of the two documents; both one-sided
// cases below expect it.
const QString kFirstText = "SALDO INICIAL DO XML 1 DIFERENTE DO SALDO INICIAL DO XML 2";

// SITUACAO and DESCSITUACAO of every result row, in the grid's order.
QStringList findings(analysis::Analysis& a)
{
    QStringList out;
    // Reads `view()` rather than the raw result set, so the list follows the grid's order; a row
    // with an empty SITUACAO and DESCSITUACAO gives ":".
    for (int r = 0; r < a.view().rowCount(); ++r)
        out << a.view().value(r, "SITUACAO").toString() + ":" +
                   a.view().value(r, "DESCSITUACAO").toString();
    return out;
}

} // namespace

TEST_F(SameMonth, TheFirstDifferingPairNamesTheRow)
{
    Record debitAndFinal = balance("01", "10.00", "10.00");
    Record natures = balance("01", "10.00", "10.00");
    // Both natures differ, yet the case expects the final nature to be named, so the final nature
    // is compared before the initial one.
    natures.initialNature = natures.finalNature = "C";
    Record credit = balance("01", "10.00", "10.00");
    credit.credit = "3.00";
    // Debit and final both differ (10.00 + 4.00 = 14.00), and the case expects only the debit to
    // be named.
    debitAndFinal.debit = "4.00";
    debitAndFinal.final = "14.00";
    Record initialNature = balance("01", "10.00", "10.00");
    initialNature.initialNature = "C";

    const struct {
        const char* name;
        QList<Record> first;
        QList<Record> second;
        QString finding;
    } cases[] = {
        {"the same document",
         {balance("01", "10.00", "12.50")},
         {balance("01", "10.00", "12.50")},
         ":"},
        {"only in the second", {}, {balance("01", "10.00", "10.00")}, "DF:" + kFirstText},
        {"only in the first", {balance("01", "10.00", "10.00")}, {}, "DF:" + kFirstText},
        {"debit and final differ",
         {balance("01", "10.00", "10.00")},
         {debitAndFinal},
         "DF:DEBITO DO XML 1 DIFERENTE DO DEBITO DO XML 2"},
        {"credit differs",
         {balance("01", "10.00", "10.00")},
         {credit},
         "DF:CREDITO DO XML 1 DIFERENTE DO CREDITO DO XML 2"},
        {"both natures differ",
         {balance("01", "10.00", "10.00")},
         {natures},
         "DF:NATUREZA FINAL DO XML 1 DIFERENTE DA NATUREZA FINAL DO XML 2"},
        {"the initial nature differs",
         {balance("01", "10.00", "10.00")},
         {initialNature},
         "DF:NATUREZA INICIAL DO XML 1 DIFERENTE DA NATUREZA INICIAL DO XML 2"},
        {"amounts equal to the cent",
         {balance("01", "10.5", "7")},
         {balance("01", "10.50", "7.00")},
         ":"},
    };
    // Each case starts from an empty table, so a key left by an earlier case cannot pair with this
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before `clearAll` so that the question it shows is answered Yes.
        seams.dialogs.answers.push_back(ui::Answer::Yes);
        ASSERT_TRUE(analysis->clearAll());
        ASSERT_TRUE(import("1.xml", currentAccounts("3", c.first), 1));
        const auto summary = import("2.xml", currentAccounts("3", c.second), 2);
        ASSERT_TRUE(summary);
        EXPECT_EQ(findings(*analysis), QStringList{c.finding});
        // The summary counts the rows with a difference; it has no line for "NE".
        ASSERT_EQ(summary->found.size(), 1);
        // ":" is the no-difference finding, so the summary counts 0 rows; every other case counts
        // the single row.
        EXPECT_EQ(summary->found.first().second, c.finding == ":" ? 0 : 1);
        // The shown summary has four '\r' breaks whatever the case's finding is.
        EXPECT_EQ(seams.dialogs.shown.back().text.count('\r'), 4);
    }
}

TEST_F(SameMonth, AnImportFillsItsSlotAndLeavesTheOtherAlone)
{
    Record known = balance("01", "1234.50", "1234.50");
    Record unknown = balance("02", "7.00", "7.00");
    // Expected to have no name in the chart of accounts; see the empty NOME_COMPLA below.
    unknown.account = "999999999"; // not in the chart of accounts
    ASSERT_TRUE(import("1.xml", currentAccounts("3", {known, unknown}), 1));
    ASSERT_TRUE(import("2.xml", currentAccounts("3", {balance("01", "5.00", "5.00")}), 2));

    const auto row = [&](const QString& account) {
        return db()
            .query("SELECT MES, NOME_COMPLA, SALDOINICIAL1, SALDOINICIAL2, CAMPOS "
                   "FROM CORRENTEMES WHERE CONTA = ?",
                   {account})
            .rows;
    };
    auto rows = row(known.account);
    ASSERT_EQ(rows.size(), 1u);
    // MES holds the slot number of the latest import that wrote the row.
    EXPECT_EQ(rows[0][0], "2"); // the slot of the latest import that touched it
    EXPECT_FALSE(rows[0][1].toString().isEmpty());
    EXPECT_EQ(rows[0][2].value<data::Amount>().toPlainText(), "1234.50");
    EXPECT_EQ(rows[0][3].value<data::Amount>().toPlainText(), "5.00");
    rows = row(unknown.account);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "");
    // SALDOINICIAL2 is null because the slot 2 document did not have this key.
    EXPECT_FALSE(rows[0][3].isValid());

    // Slot 1 again, without the unknown account: its row keeps what it had.
    ASSERT_TRUE(import("1b.xml", currentAccounts("3", {balance("01", "6.00", "6.00")}), 1));
    // The slot 1 reimport sets MES back to "1" and replaces SALDOINICIAL1 (6.00), while slot 2's
    // 5.00 is kept.
    rows = row(known.account);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][2].value<data::Amount>().toPlainText(), "6.00");
    EXPECT_EQ(rows[0][3].value<data::Amount>().toPlainText(), "5.00");
    // The unknown account is absent from 1b.xml, yet its row is neither deleted nor cleared. The
    // count stays at two.
    EXPECT_EQ(row(unknown.account)[0][2].value<data::Amount>().toPlainText(), "7.00");
    EXPECT_EQ(db().query("SELECT COUNT(*) FROM CORRENTEMES").rows[0][0], 2);
}

TEST_F(SameMonth, RepeatedKeysInOneDocumentAreSummedAsTheMonthlyImportsSumThem)
{
    // Summed with the first record: initial 1.00 + 2.00 = 3.00, debit 0 + 0.25 = 0.25, final 1.00
    // + 2.25 = 3.25, natures D.
    Record second = balance("01", "2.00", "2.25");
    second.debit = "0.25";
    const auto summary =
        import("1.xml", currentAccounts("3", {balance("01", "1.00", "1.00"), second}), 1);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->records, 2);
    const QStringList stored = table("TAG");
    ASSERT_EQ(stored.size(), 1);
    // NATINICIAL1 to NATFINAL1: the amounts summed, the nature kept.
    EXPECT_EQ(stored[0].section('|', 7, 12), "D|3.00|0.00|0.25|3.25|D");

    // Natures that differ cannot be summed: refused, nothing written.
    Record credit = balance("02", "1.00", "1.00");
    credit.finalNature = "C";
    // The import must throw `failures::Error`; `ADD_FAILURE` is reached only if it returns.
    try {
        import("2.xml", currentAccounts("3", {balance("02", "1.00", "1.00"), credit}), 1);
        ADD_FAILURE() << "summed over different natures";
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(),
                  "Conta corrente repetida no arquivo com naturezas diferentes (CCFonteRecursos, "
                  "111110201, 2): NATFINAL \"D\" e \"C\".\rNenhum dado foi alterado.");
    }
    // Still the single row from 1.xml: the refused document added nothing.
    EXPECT_EQ(table("TAG").size(), 1);
}

TEST_F(SameMonth, OfTwoStoredRowsOfOneKeyTheFirstIsPaired)
{
    ASSERT_TRUE(import("1.xml", currentAccounts("3", {balance("01", "4.00", "4.00")}), 1));
    // Copies each stored row with CAMPOS 'SEGUNDA' and MES '1', so key "01" is now stored twice.
    db().execute("INSERT INTO CORRENTEMES (TAG, CONTA, CORRENTE, CAMPOS, MES) "
                 "SELECT TAG, CONTA, CORRENTE, 'SEGUNDA', '1' FROM CORRENTEMES");
    ASSERT_TRUE(import("2.xml", currentAccounts("3", {balance("01", "5.00", "5.00")}), 2));
    const auto rows = db().query("SELECT CAMPOS, MES, SALDOINICIAL1, SALDOINICIAL2 FROM "
                                 "CORRENTEMES ORDER BY CAMPOS")
                          .rows;
    ASSERT_EQ(rows.size(), 2u);
    // ORDER BY CAMPOS puts "FonteRecursos" before "SEGUNDA". The value is trimmed because CAMPOS
    // may keep trailing blanks.
    EXPECT_EQ(rows[0][0].toString().trimmed(), "FonteRecursos"); // the first stored
    EXPECT_EQ(rows[0][1], "2");
    EXPECT_EQ(rows[0][3].value<data::Amount>().toPlainText(), "5.00");
    EXPECT_EQ(rows[1][0], "SEGUNDA");
    EXPECT_EQ(rows[1][1], "1");
    // The copied row was not paired: it keeps MES "1" and has no slot 2 balance.
    EXPECT_FALSE(rows[1][3].isValid());
}

TEST_F(SameMonth, AFailureHalfWayLeavesTheTableAsItWas)
{
    // The account of record 4, which `refuseAccount` later makes the database reject.
    const QString refused = tools::chartOfAccounts()[40].code;
    QList<Record> records;
    for (int i = 1; i <= 6; ++i) {
        Record r = balance(QString::number(i), "1.00", "1.00");
        if (i == 4)
            r.account = refused;
        records << r;
    }
    // Slot 1 gets records 1 to 3 only. The snapshot below is what the failed import must leave.
    ASSERT_TRUE(import("1.xml", currentAccounts("3", records.mid(0, 3)), 1));
    const QStringList before = table("TAG, CONTA, CORRENTE");
    refuseAccount(refused);
    // In the slot 2 import, records 1 to 3 come before the refused one, so the unchanged table
    // shows their writes were undone too.
    EXPECT_THROW(import("2.xml", currentAccounts("3", records), 2), data::fb::DriverError);
    EXPECT_EQ(table("TAG, CONTA, CORRENTE"), before);
}
