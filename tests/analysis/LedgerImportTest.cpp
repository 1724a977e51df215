/*
 * Drives the ledger analysis's XML import end to end against a started installation and checks
 * what lands in the COMPARACONTABIL table, the result grid and the dialogs shown. The LedgerImport
 * fixture builds the Analysis over the installation's data module and intake, and writes generated
 * or hand-edited documents to files. Before each import it queues the answer to the validation
 * question, which importDocument asks through the scripted dialogs. table() snapshots every stored
 * row so a refused or failing import can be shown to leave the table as it was, and count() checks
 * row counts by condition.
 */
#include "analysis/Analysis.h"
#include "demo/ChartOfAccounts.h"
#include "demo/DocumentGenerator.h"
#include "support/InstalledProgram.h"

#include <QRegularExpression>

using analysis::Analysis;
using tools::DocumentOptions;

namespace {

// The ledger analysis on a freshly started installation.
struct LedgerImport : testing_support::InstalledProgram {
    // Built in SetUp once the installation exists and destroyed in TearDown before it, so it never
    // outlives the data module it refers to.
    std::unique_ptr<Analysis> ledger;

    void SetUp() override
    {
        InstalledProgram::SetUp();
        // The Analysis refers to *dm and *intake, which the base SetUp creates, so that call must
        // come first.
        ledger = std::make_unique<Analysis>(analysis::ledgerAnalysis(), *dm, *intake);
        ledger->reopen();
    }
    void TearDown() override
    {
        // Reset before the base TearDown so the analysis goes while the data module and intake it
        // refers to still exist.
        ledger.reset();
        InstalledProgram::TearDown();
    }

    QString document(const QString& name, DocumentOptions o)
    {
        // The kind is forced to Ledger whatever the caller set, so every generated document is a
        // ledger document.
        o.kind = DocumentOptions::Ledger;
        return writeFile(name, tools::generateDocument(o));
    }
    // Writes the bytes as given, for documents edited by hand to hold invalid months or values.
    QString document(const QString& name, const QByteArray& text) { return writeFile(name, text); }

    // Imports answering the validation question; returns the summary shown.
    std::optional<analysis::ImportSummary> import(const QString& path, bool validate = true)
    {
        // The answer is queued before the call because importDocument asks its validation question
        // through the scripted dialogs during the import.
        seams.dialogs.answers.push_back(validate ? ui::Answer::Yes : ui::Answer::No);
        return ledger->importDocument(path);
    }

    // Every stored row, as text, in a stable order: the table before and after must match.
    QStringList table()
    {
        QStringList out;
        // Ordered by month, entity and account so two snapshots compare row for row whatever order
        // the rows were inserted in.
        const auto rows = dm->ConexaoXML->connection().query(
            "SELECT * FROM COMPARACONTABIL ORDER BY MES, ENTIDADE, CONTACONTABIL");
        for (const auto& r : rows.rows) {
            QStringList cells;
            for (const auto& v : r)
                cells << (v.isValid() ? v.toString() + (v.canConvert<data::Amount>()
                                                            ? v.value<data::Amount>().toPlainText()
                                                            : QString())
                                      : QStringLiteral("<null>"));
            out << cells.join('|');
        }
        return out;
    }
    qint64 count(const QString& where)
    {
        // The condition is pasted into the SQL as is, so callers pass literal conditions such as
        // MES = '3'; COUNT(*) always returns one row, so rows[0][0] exists.
        return dm->ConexaoXML->connection()
            .query("SELECT COUNT(*) FROM COMPARACONTABIL WHERE " + where)
            .rows[0][0]
            .toLongLong();
    }
};

QByteArray withMonthText(QByteArray doc, const QByteArray& month)
{
    // Generated documents write March as the unpadded 3; the EXPECT fails the test if the document
    // holds another month, and the replacement then yields the same document with month text such
    // as 03 or 15.
    const QByteArray from = "<gen:MesExercicio>3</gen:MesExercicio>";
    EXPECT_TRUE(doc.contains(from));
    return doc.replace(from, "<gen:MesExercicio>" + month + "</gen:MesExercicio>");
}

} // namespace

// Importing the same file twice must leave 12 rows rather than 24, and a month written 03 must
// replace the rows of month 3 instead of adding a separate month.
TEST_F(LedgerImport, ReimportingAMonthReplacesItAndLeadingZerosNameTheSameMonth)
{
    DocumentOptions march;
    march.month = 3;
    march.records = 12;
    const QString path = document("marco.xml", march);
    ASSERT_TRUE(import(path));
    ASSERT_TRUE(import(path));
    // 12 and not 24: the second import replaced March instead of adding to it.
    EXPECT_EQ(count("MES = '3'"), 12);

    const QString padded =
        document("marco-03.xml", withMonthText(tools::generateDocument(march), "03"));
    ASSERT_TRUE(import(padded));
    // Still 12, and nothing stored under any other MES value: the padded 03 was stored and
    // replaced as month 3.
    EXPECT_EQ(count("MES = '3'"), 12);
    EXPECT_EQ(count("MES <> '3'"), 0);
    // The grid: one row per account, the March columns filled, the others empty.
    EXPECT_EQ(ledger->view().rowCount(), 12);
    // Grid columns are field name plus month number, so March fills SALDOINICIAL3 while February's
    // SALDOINICIAL2 stays empty.
    EXPECT_FALSE(ledger->view().value(0, "SALDOINICIAL3").value<data::Amount>().isEmpty());
    EXPECT_TRUE(ledger->view().value(0, "SALDOINICIAL2").value<data::Amount>().isEmpty());
}

// Month 13 is stored in its own 13-suffixed columns rather than folded into December's.
TEST_F(LedgerImport, MonthThirteenFillsItsOwnColumns)
{
    DocumentOptions closing;
    closing.month = 13;
    closing.records = 5;
    ASSERT_TRUE(import(document("13.xml", closing)));
    // All five rows must have the month-13 columns set and the month-12 final balance NULL.
    EXPECT_EQ(count("MES = '13' AND SALDOFINAL13 IS NOT NULL AND NATINICIAL13 IS NOT NULL "
                    "AND SALDOFINAL12 IS NULL"),
              5);
    EXPECT_FALSE(ledger->view().value(0, "SALDOFINAL13").value<data::Amount>().isEmpty());
}

// Three months of ten accounts each: February's document breaks the continuity of account 3, and
// account 5 is left out of January and February so it first appears in March.
TEST_F(LedgerImport, DiscontinuitiesAreMarkedAndCounted)
{
    const int records = 10;
    for (int month = 1; month <= 3; ++month) {
        DocumentOptions o;
        o.month = month;
        o.records = records;
        if (month == 2)
            o.discontinuities = {3};
        if (month < 3)
            o.missingKeys = {5}; // first seen in March
        const auto summary = import(document(QString("m%1.xml").arg(month), o));
        ASSERT_TRUE(summary);
        // Only March's summary is checked: ten records imported and exactly one of each finding,
        // in that order.
        if (month == 3) {
            EXPECT_EQ(summary->records, records);
            const QList<std::pair<QString, int>> found{
                {"registro(s) com diferença de saldo.", 1},
                {"registro(s) com saldo inicial diferente de 0 e não encontrado em meses "
                 "anteriores.",
                 1}};
            EXPECT_EQ(summary->found, found);
        }
    }
    const presentation::ResultView& view = ledger->view();
    const auto& chart = tools::chartOfAccounts();
    QMap<QString, QString> marked;
    // Collects each marked row's account with its code and description; exactly two accounts may
    // be marked, the two the documents made inconsistent.
    for (int row = 0; row < view.rowCount(); ++row)
        if (!view.value(row, "SITUACAO").toString().isEmpty())
            marked[view.value(row, "CONTACONTABIL").toString()] =
                view.value(row, "SITUACAO").toString() + ":" +
                view.value(row, "DESCSITUACAO").toString();
    EXPECT_EQ(marked.size(), 2);
    EXPECT_EQ(marked.value(chart[3].code),
              "DF:SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO");
    EXPECT_EQ(marked.value(chart[5].code),
              QStringLiteral("NE:SALDO INICIAL DE MARÇO DIFERENTE DE ZERO E NÃO ENCONTRADO EM "
                             "MESES ANTERIORES"));

    // The summary box, word for word but for the time.
    const auto& box = seams.dialogs.shown.back();
    EXPECT_EQ(box.caption, "Vivozedado Ririra");
    EXPECT_EQ(box.icon, ui::Icon::None);
    // The summary separates its lines with carriage returns: heading, blank line, elapsed time as
    // HH:MM:SS, record count and one line per finding make six.
    const QStringList lines = box.text.split('\r');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Importação do XML Concluída!!!");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(
        QRegularExpression("^Tempo decorrido: \\d\\d:\\d\\d:\\d\\d$").match(lines[2]).hasMatch())
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "Foram Importados 10 registros");
    EXPECT_EQ(lines[4], "Foram encontrados 1 registro(s) com diferença de saldo.");
    EXPECT_EQ(lines[5], "Foram encontrados 1 registro(s) com saldo inicial diferente de 0 e não "
                        "encontrado em meses anteriores.");
    // The import leaves the grid unfiltered even though findings exist.
    EXPECT_FALSE(ledger->view().isFiltered());
}

// The same month imported again without validation, with the database itself refusing one
// account's insert.
TEST_F(LedgerImport, AFailingInsertLeavesTheTableExactlyAsBefore)
{
    DocumentOptions march;
    march.month = 3;
    march.records = 8;
    ASSERT_TRUE(import(document("marco.xml", march)));
    const QStringList before = table();

    // The same month again; the database refuses the sixth of its eight rows.
    data::fb::Connection& db = dm->ConexaoXML->connection();
    // The exception and trigger reject the insert for chart entry 5, the sixth of the eight
    // generated rows, so the failure comes partway through inserting the month, after earlier rows
    // of the same import went in.
    db.execute("CREATE EXCEPTION RECUSADO 'registro recusado'");
    db.execute("CREATE TRIGGER RECUSA FOR COMPARACONTABIL BEFORE INSERT AS BEGIN IF "
               "(NEW.CONTACONTABIL = '" +
               tools::chartOfAccounts()[5].code + "') THEN EXCEPTION RECUSADO; END");
    // Records the last grid-enabled signal; the import must end with the grid enabled again even
    // though it throws.
    bool gridEnabled = false;
    QObject::connect(ledger.get(), &Analysis::gridEnabledChanged,
                     [&](bool on) { gridEnabled = on; });
    // The driver error propagates out of importDocument rather than being turned into a dialog.
    EXPECT_THROW(import(document("outra.xml", march), false), data::fb::DriverError);
    // Row-for-row equality with the earlier snapshot shows the month's replacement and the earlier
    // inserts were undone, and no wait indicator stays open.
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(gridEnabled);
    EXPECT_EQ(seams.waits.open, 0);
}

TEST_F(LedgerImport, RefusalsChangeNothing)
{
    DocumentOptions march;
    march.month = 3;
    march.records = 4;
    ASSERT_TRUE(import(document("marco.xml", march)));
    const QStringList before = table();
    seams.dialogs.shown.clear();

    // A blank path is refused before the validation question is asked, so no answer is queued
    // here.
    EXPECT_FALSE(ledger->importDocument("  "));
    EXPECT_EQ(seams.dialogs.shown.back().text, "Informe o Arquivo XML!!!");

    // Month 15 without validation is refused by the month check, with a warning icon.
    EXPECT_FALSE(
        import(document("mes15.xml", withMonthText(tools::generateDocument(march), "15")), false));
    EXPECT_TRUE(seams.dialogs.shown.back().text.startsWith("Mês do arquivo XML inválido (15)"));
    EXPECT_EQ(seams.dialogs.shown.back().icon, ui::Icon::Warning);

    // With validation on, the same document is refused with the cancellation message instead of
    // the month warning.
    EXPECT_FALSE(
        import(document("invalido.xml", withMonthText(tools::generateDocument(march), "15"))));
    EXPECT_EQ(seams.dialogs.shown.back().text,
              "Operação Cancelada!!!\rArquivo XML com Erros, verifique!!!");
    // None of the three refusals touched the stored March rows.
    EXPECT_EQ(table(), before);
}

// A value that cannot be stored exactly as written, or sums the grid could not read back, refuse
// the document before the month is deleted; the stored months still read.
TEST_F(LedgerImport, DocumentsWithValuesThatCannotBeStoredChangeNothing)
{
    DocumentOptions march;
    march.month = 3;
    march.records = 4;
    ASSERT_TRUE(import(document("marco.xml", march)));
    const QStringList before = table();
    const QByteArray generated = tools::generateDocument(march);
    // Replaces the text of the first SaldoFinal element: 12 is the length of the opening tag, so
    // at is its first character and the span runs up to the next '<'.
    const auto withFirstFinal = [&](const QByteArray& text) {
        QByteArray doc = generated;
        const int at = doc.indexOf("<SaldoFinal>") + 12;
        return doc.replace(at, doc.indexOf('<', at) - at, text);
    };
    // One account's record over and over, each final balance at the schema's maximum.
    const auto repeatedMaximum = [&](int times) {
        // Every record is replaced by copies of the first one, so all copies share one account and
        // month; 20 is the length of the closing tag, so the span runs from the first record's
        // start to the end of the last.
        QByteArray doc = withFirstFinal("99999999999999.99");
        const int from = doc.indexOf("<MovimentoContabil>");
        const int to = doc.indexOf("</MovimentoContabil>") + 20;
        return doc.replace(from, doc.lastIndexOf("</MovimentoContabil>") + 20 - from,
                           doc.mid(from, to - from).repeated(times));
    };
    // Each case pairs a document and the validation answer with the exact message the import must
    // throw. The first three are refused value by value with validation off; the last passes
    // validation and is refused only once the 101 copies are summed.
    const struct {
        QByteArray document;
        bool validate;
        QString message;
    } cases[] = {
        {withFirstFinal("12,50"), false,
         "Valor inválido na linha 19, campo SaldoFinal: 12,50 (não é um número decimal)."},
        {withFirstFinal("12.345"), false,
         "Valor inválido na linha 19, campo SaldoFinal: 12.345 (mais de duas casas decimais)."},
        {withFirstFinal("1E2"), false,
         "Valor inválido na linha 19, campo SaldoFinal: 1E2 (não é um número decimal)."},
        {repeatedMaximum(101), true,
         "Valor inválido no registro da linha 912, campo SALDOFINAL: 99999999999999.99 (somado "
         "aos demais valores desse campo da mesma conta no mês, ultrapassa o limite de "
         "NUMERIC(18,2))."},
    };
    int n = 0;
    for (const auto& c : cases) {
        try {
            import(document(QStringLiteral("recusado%1.xml").arg(++n), c.document), c.validate);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const failures::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // After each refusal the table is unchanged and no wait indicator is left open.
        EXPECT_EQ(table(), before);
        EXPECT_EQ(seams.waits.open, 0);
    }
    // Reopening after the refusals shows the four stored March accounts still read.
    ledger->reopen();
    EXPECT_EQ(ledger->view().rowCount(), 4);

    // At the limit the month is stored, and its sum reads back exactly.
    ASSERT_TRUE(import(document("maximo.xml", repeatedMaximum(100))));
    // All copies share one account, so the month is a single grid row.
    EXPECT_EQ(ledger->view().rowCount(), 1);
    EXPECT_EQ(ledger->view().value(0, "SALDOFINAL3").value<data::Amount>().toPlainText(),
              "9999999999999999.00");
}

// The confirmation defaults to No. Answering No keeps all four rows; Yes empties the table and the
// grid and reports completion with an information icon.
TEST_F(LedgerImport, ClearAsksFirst)
{
    DocumentOptions march;
    march.month = 3;
    march.records = 4;
    ASSERT_TRUE(import(document("marco.xml", march)));
    seams.dialogs.answers.push_back(ui::Answer::No);
    EXPECT_FALSE(ledger->clearAll());
    EXPECT_EQ(count("1 = 1"), 4);
    EXPECT_EQ(seams.dialogs.shown.back().text,
              "Deseja relamente limpar os dados inseridos da Conta Contábil?");
    EXPECT_EQ(seams.dialogs.shown.back().defaultButton, ui::Answer::No);
    seams.dialogs.answers.push_back(ui::Answer::Yes);
    EXPECT_TRUE(ledger->clearAll());
    EXPECT_EQ(count("1 = 1"), 0);
    EXPECT_EQ(ledger->view().rowCount(), 0);
    EXPECT_EQ(seams.dialogs.shown.back().text, "Operação Concluída!!!");
    EXPECT_EQ(seams.dialogs.shown.back().icon, ui::Icon::Information);
}
