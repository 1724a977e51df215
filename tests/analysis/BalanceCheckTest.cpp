/*
 * Drives the balance-check analysis through its findings on ledger and current-account documents,
 * imported by two other analyses into one installed program. The fixture builds the three analyses
 * over the same dm and intake. It imports with import() and reads the check's result rows back
 * through findings(), which reopens the check each time so it sees what was last stored. The first
 * test changes a small set of hand-built books one way per case. The second uses generated books
 * for two months and puts one fault of each kind into the second month.
 */
#include "CurrentDocuments.h"
#include "LedgerDocuments.h"
#include "analysis/Analysis.h"
#include "demo/ChartOfAccounts.h"
#include "demo/DocumentGenerator.h"
#include "support/InstalledProgram.h"
#include "support/QStringPrinter.h"

#include <functional>

using analysis::Analysis;
using documents::Account;
using documents::Record;

namespace {

// The ledger and current-account analyses storing months, and the check reading them, on one
// freshly started installation.
struct BalanceCheck : testing_support::InstalledProgram {
    std::unique_ptr<Analysis> ledger, current, check;

    void SetUp() override
    {
        InstalledProgram::SetUp();
        // The ledger and current analyses only import here; the check never imports and is read
        // only through findings().
        ledger = std::make_unique<Analysis>(analysis::ledgerAnalysis(), *dm, *intake);
        current = std::make_unique<Analysis>(analysis::currentAccountAnalysis(), *dm, *intake);
        check = std::make_unique<Analysis>(analysis::balanceCheckAnalysis(), *dm, *intake);
    }
    void TearDown() override
    {
        // All three were built over the fixture's dm and intake, so they are released before
        // InstalledProgram::TearDown runs.
        check.reset();
        current.reset();
        ledger.reset();
        InstalledProgram::TearDown();
    }

    // Imports a document without validating it.
    void import(Analysis& a, const QString& name, const QByteArray& text)
    {
        // Queuing No in the dialog seam before each import lets the document go in without
        // validation. If the import fails, the assertion message lists every dialog text shown,
        // joined by '|'.
        seams.dialogs.answers.push_back(ui::Answer::No);
        ASSERT_TRUE(a.importDocument(writeFile(name, text)))
            << seams.dialogs.texts().join('|').toStdString();
    }

    // The check's rows: month, entity, account, tag, content, code, expected, found,
    // difference and description.
    QStringList findings()
    {
        // Reopened on every call so the rows reflect the imports and inserts made just before it.
        check->reopen();
        const presentation::ResultView& v = check->view();
        QStringList rows;
        for (int r = 0; r < v.rowCount(); ++r) {
            QStringList cells;
            // simplified() collapses the spaces around stored codes. A current account imported as
            // "01" reads back as "1", as the February case expects.
            for (const char* field : {"MES", "ENTIDADE", "CONTA", "TAG", "CORRENTE", "SITUACAO"})
                cells << v.value(r, field).toString().simplified();
            // Amounts print as plain text with a point and two decimals, and a NULL amount prints
            // empty. In the invalid-nature row, for example, the expected and difference cells are
            // blank.
            for (const char* field : {"ESPERADO", "ENCONTRADO", "DIFERENCA"})
                cells << v.value(r, field).value<data::Amount>().toPlainText();
            cells << v.value(r, "DESCSITUACAO").toString();
            rows << cells.join('|');
        }
        return rows;
    }
};

// Builds one current-account record with the same nature on both balances. The helper does no
// arithmetic, so a case that wants no movement finding must keep final = initial + debit − credit
// itself.
Record currentAccount(const QString& source, const QString& account, const QString& initial,
                      const QString& debit, const QString& credit, const QString& final,
                      const QString& nature = QStringLiteral("D"))
{
    Record r;
    r.account = account;
    r.source = source;
    r.initial = initial;
    r.debit = debit;
    r.credit = credit;
    r.final = final;
    r.initialNature = r.finalNature = nature;
    return r;
}

// One month of books that add up: 111110100 groups 111110101 and 2111101 groups 211110100
// (codes of another length are read digit by digit), while 111110110 does not group
// 111110111; the reducing 112910000 holds a credit balance. The two current accounts of
// 111110101 sum to it.
struct Books {
    // Totals over the leaves (accounts that group no other): initial debits 100 + 5 + 5 = 110
    // against credits 10 + 100 = 110. Debit movements 50 + 20 = 70 against credits 20 + 5 + 45 =
    // 70. Finals 130 + 5 + 5 = 140 against 15 + 125 = 140. Each case keeps these sums level unless
    // it expects a BL finding.
    QList<Account> ledger{
        {"111110100", "100.00", "D", "50.00", "20.00", "130.00", "D"},
        {"111110101", "100.00", "D", "50.00", "20.00", "130.00", "D"},
        {"111110110", "5.00", "D", "0.00", "0.00", "5.00", "D"},
        {"111110111", "5.00", "D", "0.00", "0.00", "5.00", "D"},
        {"112910000", "10.00", "C", "0.00", "5.00", "15.00", "C"},
        {"2111101", "100.00", "C", "20.00", "45.00", "125.00", "C"},
        {"211110100", "100.00", "C", "20.00", "45.00", "125.00", "C"},
    };
    // These match 111110101 field by field: 60 + 40 = 100, 30 + 20 = 50, 10 + 10 = 20 and 80 + 50
    // = 130.
    QList<Record> current{
        currentAccount("01", "111110101", "60.00", "30.00", "10.00", "80.00"),
        currentAccount("02", "111110101", "40.00", "20.00", "10.00", "50.00"),
    };
    QList<Record> february; // current accounts of a month the ledger does not hold

    // Returns a reference so a case's lambda edits the books in place. A code not in the ledger
    // throws logic_error, so a mistyped code fails the case instead of editing nothing.
    Account& account(const QString& code)
    {
        for (Account& a : ledger)
            if (a.code == code)
                return a;
        throw std::logic_error("no such account");
    }
};

// The description of every MV row expected here, from the grouping case, the February case and the
// generated test.
const QString kMovement = "SALDO FINAL DIFERENTE DO SALDO INICIAL MAIS DÉBITOS MENOS CRÉDITOS";

} // namespace

// Each rule on a month of books that add up but for the change the case makes.
TEST_F(BalanceCheck, EachRuleFindsWhatItChecksAndNothingElse)
{
    // Each case pairs a change to fresh Books with the exact rows the check must list, in the
    // check's own order.
    struct Case {
        const char* name;
        std::function<void(Books&)> change;
        QStringList findings;
    };
    // Expected rows read
    // month|entity|account|tag|current|code|expected|found|difference|description. Ledger findings
    // carry entity 1, and current-account findings carry none.
    const Case cases[] = {
        {"books that add up", [](Books&) {}, {}},
        {"a grouping account that does not add up",
         [](Books& b) { b.account("111110100").final = "131.00"; },
         {"1|1|111110100|||MV|130.00|131.00|1.00|" + kMovement}},
        {"a nonzero balance without a nature D or C",
         [](Books& b) { b.account("111110110").initialNature = "X"; },
         {"1|1||||BL|110.00|105.00|-5.00|SALDOS INICIAIS DEVEDORES DIFERENTES DOS CREDORES NAS "
          "CONTAS DE ÚLTIMO NÍVEL",
          "1|1|111110110|||MV||5.00||SALDO INICIAL DIFERENTE DE ZERO COM NATUREZA INVÁLIDA "
          "(\"X\")"}},
        {"a leaf whose debit and final balance are 2.00 more",
         [](Books& b) {
             // Debit and final rise together, so 5 + 2 − 0 = 7 keeps the account's own movement
             // sound and only the leaf totals break. Finals are 142 debit against 140 credit and
             // movements 72 against 70, each a difference of 2.00.
             b.account("111110110").debit = "2.00";
             b.account("111110110").final = "7.00";
         },
         {"1|1||||BL|140.00|142.00|2.00|SALDOS FINAIS DEVEDORES DIFERENTES DOS CREDORES NAS "
          "CONTAS DE ÚLTIMO NÍVEL",
          "1|1||||BL|70.00|72.00|2.00|TOTAL DOS DÉBITOS DIFERENTE DO TOTAL DOS CRÉDITOS NAS "
          "CONTAS DE ÚLTIMO NÍVEL"}},
        {"a debit account ending on the credit side",
         [](Books& b) {
             // 111110111 goes 5 − 8 = −3, a credit of 3, shown as −3.00. 211110100 takes 8 less
             // credit (100 − 20 + 37 = 117), so finals still close at 135 a side and movements at
             // 70, and the inverted balance is the only finding.
             Account& y = b.account("111110111");
             y.credit = "8.00";
             y.final = "3.00";
             y.finalNature = "C";
             b.account("211110100").credit = "37.00";
             b.account("211110100").final = "117.00";
         },
         {"1|1|111110111|||IN||-3.00||SALDO FINAL CREDOR EM CONTA DE NATUREZA DEVEDORA"}},
        {"a reducing account ending on the debit side",
         [](Books& b) {
             // The reducing account starts at 10 credit and takes 25 debit, ending at 15 debit.
             // 211110100's credit grows to 75 (100 − 20 + 75 = 155), so finals close at 155 a side
             // and movements at 95.
             Account& r = b.account("112910000");
             r.debit = "25.00";
             r.credit = "0.00";
             r.finalNature = "D";
             b.account("211110100").credit = "75.00";
             b.account("211110100").final = "155.00";
         },
         {"1|1|112910000|||IN||15.00||SALDO FINAL DEVEDOR EM CONTA REDUTORA DE NATUREZA "
          "CREDORA"}},
        {"current accounts whose debits fall short of their account's",
         [](Books& b) {
             // Debits now sum 30 + 19 = 49 against the account's 50, while this record's own
             // movement 40 + 19 − 10 = 49 stays sound. The final sums also differ by 1.00, yet
             // only the debit finding is expected.
             b.current[1].debit = "19.00";
             b.current[1].final = "49.00";
         },
         {"1||111110101|CCFonteRecursos||CC|50.00|49.00|-1.00|SOMA DAS CONTAS CORRENTES "
          "DIFERENTE DA CONTA CONTÁBIL NO MOVIMENTO A DÉBITO"}},
        {"a current account of a ledger account the month lacks",
         [](Books& b) {
             // 111110102 is in no ledger record, so every expected sum is 0.00 and the finding
             // reports the initial balance, 7.00 found.
             b.current << currentAccount("04", "111110102", "7.00", "0.00", "0.00", "7.00");
         },
         {"1||111110102|CCFonteRecursos||CC|0.00|7.00|7.00|SOMA DAS CONTAS CORRENTES DIFERENTE "
          "DA CONTA CONTÁBIL NO SALDO INICIAL (CONTA CONTÁBIL AUSENTE NO MÊS)"}},
        {"current accounts of a month without ledger accounts",
         [](Books& b) {
             // Month 2 has no ledger rows, and no CC finding is expected for it. Only the movement
             // rule shows: 80 + 0 − 0 = 80 against 81.00 flags source 01 alone, with no entity.
             b.february << currentAccount("01", "111110101", "80.00", "0.00", "0.00", "81.00")
                        << currentAccount("02", "111110101", "50.00", "0.00", "0.00", "50.00");
         },
         {"2||111110101|CCFonteRecursos|1|MV|80.00|81.00|1.00|" + kMovement}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs on the same installation, so both tables are emptied first; otherwise a
        // case would also see the rows stored by the one before.
        dm->ConexaoXML->connection().execute("DELETE FROM COMPARACONTABIL");
        dm->ConexaoXML->connection().execute("DELETE FROM QUINTARELO");
        // Fresh books on each pass, so a case's change never carries into the next.
        Books books;
        c.change(books);
        import(*ledger, "ledger.xml", documents::ledgerAccounts("1", books.ledger));
        import(*current, "current.xml", documents::currentAccounts("1", books.current));
        // Only the February case fills this list, so only it imports a second month.
        if (!books.february.isEmpty())
            import(*current, "february.xml", documents::currentAccounts("2", books.february));
        // Zero balances stored without natures (the intake refuses an empty nature, but the
        // table does not): nothing to judge.
        dm->ConexaoXML->connection().execute(
            "INSERT INTO COMPARACONTABIL (ENTIDADE, CONTACONTABIL, MES, NATINICIAL1, "
            "SALDOINICIAL1, MOVIMENTOCREDITO1, MOVIMENTODEBITO1, SALDOFINAL1, NATFINAL1) VALUES "
            "(1, '311110100', '1', '', 0, 0, 0, 0, NULL)");
        // A zero current account of 111110101 with a NULL initial nature and an empty final
        // nature. Like the ledger row above, it must add no finding, even in the cases that check
        // 111110101's sums.
        dm->ConexaoXML->connection().execute(
            "INSERT INTO QUINTARELO (TAG, CONTA, CORRENTE, MES, NATINICIAL1, SALDOINICIAL1, "
            "MOVIMENTOCREDITO1, MOVIMENTODEBITO1, SALDOFINAL1, NATFINAL1) VALUES "
            "('CCFonteRecursos', '111110101', '3', '1', NULL, 0, 0, 0, 0, '')");
        EXPECT_EQ(findings(), c.findings);
    }
}

// The generator's books add up; each fault it is asked for shows as its kind of finding, on
// the record it was put on, and nowhere else.
TEST_F(BalanceCheck, GeneratedBooksAddUpUntilAFaultIsPutIntoThem)
{
    const auto& chart = tools::chartOfAccounts();
    QString shared; // the current account whose movements are raised, and its tag
    for (int month = 1; month <= 2; ++month) {
        tools::DocumentOptions books;
        books.month = month;
        // One ledger record per chart account, so the fault indexes below are chart positions, as
        // the expected rows read chart[1] and chart[217].
        books.records = int(chart.size());
        tools::DocumentOptions currents = books;
        currents.kind = tools::DocumentOptions::CurrentAccount;
        currents.records = 60;
        // Faults go only into month 2. Month 1 is checked clean first, and every later finding
        // carries month 2.
        if (month == 2) {
            books.movementErrors = {1};     // a grouping account
            books.unbalanced = {176};       // a leaf of class 3
            books.invertedBalances = {217}; // a leaf of class 4
            currents.mismatchedMovements = {5};
        }
        import(*ledger, "ledger.xml", tools::generateDocument(books));
        const QByteArray text = tools::generateDocument(currents);
        import(*current, "current.xml", text);
        // Splitting the current-account text at "<CC" and dropping the header piece leaves the
        // record given the mismatched movement at index 5, the same index passed to
        // mismatchedMovements.
        const QStringList records = QString::fromLatin1(text).split("<CC").mid(1);
        // The text up to that piece's first '>' is the tag's suffix, and the ContaContabil text is
        // its account, kept as "suffix|account". Only month 2's value is used, since the loop
        // overwrites it.
        shared = records[5].section('>', 0, 0) + '|' +
                 records[5].section("<ContaContabil>", 1).section('<', 0, 0);
        if (month == 1) {
            EXPECT_EQ(findings(), QStringList{});
        }
    }
    QStringList found;
    for (const QString& row : findings()) {
        const QStringList c = row.split('|');
        // Keeps month, account, tag, code, difference and description. The expected and found
        // cells follow the generated balances, while each fault's difference is 12.34 in size.
        found << QStringList{c[0], c[2], c[3], c[5], c[8], c[9]}.join('|');
    }
    // The tag is rebuilt as the check shows it: "CC" followed by the suffix.
    const QString account = shared.section('|', 1), tag = "CC" + shared.section('|', 0, 0);
    // The month's current accounts first (they name no entity), then the entity's findings.
    EXPECT_EQ(found,
              (QStringList{"2|" + account + "|" + tag +
                               "|CC|12.34|SOMA DAS CONTAS CORRENTES DIFERENTE DA CONTA "
                               "CONTÁBIL NO MOVIMENTO A CRÉDITO",
                           "2|||BL|12.34|SALDOS FINAIS DEVEDORES DIFERENTES DOS CREDORES NAS "
                           "CONTAS DE ÚLTIMO NÍVEL",
                           "2|||BL|12.34|TOTAL DOS DÉBITOS DIFERENTE DO TOTAL DOS CRÉDITOS NAS "
                           "CONTAS DE ÚLTIMO NÍVEL",
                           "2|" + chart[1].code + "||MV|-12.34|" + kMovement,
                           "2|" + chart[217].code +
                               "||IN||SALDO FINAL DEVEDOR EM CONTA DE NATUREZA CREDORA"}));
}
