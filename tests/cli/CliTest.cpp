// The built quintarelo-cli, run as a process against a temporary installation with a real
// embedded database.
#include "cli/CliRun.h"
#include "data/Amount.h"
#include "data/DataModule.h"
#include "data/Firebird.h"
#include "demo/ChartOfAccounts.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "settings/Paths.h"
#include "support/PrintedPdf.h"
#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::Outcome;
using tools::DocumentOptions;

namespace {

// Fixture giving each test a fresh temporary folder with an installation inside it, so settings,
// schemas and both databases start the same in every test and go away with the folder.
struct Cli : ::testing::Test {
    // Declared before inst, so it is constructed first and destroyed last: the folder holding the
    // installation is removed only after inst is gone.
    QTemporaryDir dir;
    tools::Installation inst;

    void SetUp() override
    {
        // Every path the tests use later comes from the installation made here: the program
        // folder, the schema folder and the database files. The xsd fixtures are its schema
        // source.
        inst = tools::createInstallation(dir.path(), {.schemaSource = QUINTARELO_FIXTURES "/xsd"});
    }

    // locale: the command's LC_ALL when given.
    Outcome cli(const QStringList& arguments, const QString& locale = {})
    {
        // With no locale, the run uses runCli's defaults. With a locale, the whole system
        // environment is copied and only LC_ALL is overridden, so the child still gets PATH and
        // everything else it inherits.
        if (locale.isEmpty())
            return testing_support::runCli(inst.programFolder, arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        // The empty list is the wrapper slot. Other tests put "sh -c" or setpriv there to start
        // the program through another process.
        return testing_support::CliRun(inst.programFolder, arguments, {}, environment).finish();
    }

    // Returns the full path even when open fails. The failure is recorded by EXPECT_TRUE, and the
    // command that reads the file then fails on its own.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Raw standard output bytes of "findings ledger" plus any options. Tests compare two of these
    // snapshots to show that a refused or withheld command changed no stored row.
    QByteArray findings(const QStringList& options = {})
    {
        const Outcome run = cli(QStringList{"findings", "ledger"} + options);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.out;
    }
};

// Only month and record count are set. Every other option keeps DocumentOptions' defaults until a
// test changes it (year, kind, discontinuities, missing keys).
DocumentOptions ledgerMonth(int month, int records)
{
    DocumentOptions o;
    o.month = month;
    o.records = records;
    return o;
}

// What the grid must show, built from the documents themselves: per account and month the
// four amounts as the documents write them, and the findings planted in them.
struct ExpectedRows {
    // QMap keeps accounts sorted by key, which is the order the tests expect for the grid's rows.
    // Each array holds the amounts in the order of names in add: initial balance, credit, debit,
    // final balance.
    QMap<QString, QMap<int, std::array<QString, 4>>> amounts; // account -> month -> amounts
    // An account with no entry here gets "\t" in tsv, so its two finding cells come out empty.
    QMap<QString, QString> findings;                          // account -> code \t description

    // Streams the document once. Each ContaContabil sets the current account, each of the four
    // amount elements fills the slot given by its position in names, and the end of each
    // MovimentoContabil stores the collected array under that account and month. A later add for
    // the same account and month replaces the earlier one.
    void add(const QByteArray& document, int month)
    {
        QXmlStreamReader xml(document);
        QString account;
        std::array<QString, 4> values;
        const QStringList names{"SaldoInicial", "MovimentoCredito", "MovimentoDebito",
                                "SaldoFinal"};
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"ContaContabil")
                account = xml.readElementText();
            else if (xml.isStartElement() && names.contains(xml.name().toString()))
                values[names.indexOf(xml.name().toString())] = xml.readElementText();
            else if (xml.isEndElement() && xml.name() == u"MovimentoContabil")
                amounts[account][month] = values;
        }
        // A malformed generated document fails here, rather than silently leaving fewer expected
        // rows.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }

    // Three leading cells, 14 months of four cells each (56) and two finding cells make 61
    // columns. Months are padded to two digits, "Mês 01" up to "Mês 14", and the line ends with
    // '\n'.
    static QString header()
    {
        QStringList cells{"Entidade", "Conta Contábil", "Nome da Conta"};
        for (int m = 1; m <= 14; ++m) {
            const QString mm = QString("%1").arg(m, 2, 10, QChar('0'));
            cells << "Saldo Inicial Mês " + mm << "Crédito Mês " + mm << "Débito Mês " + mm
                  << "Saldo Final Mês " + mm;
        }
        cells << "SITUACAO"
              << "DESCSITUACAO";
        return cells.join('\t') + '\n';
    }

    // Titles come from the chart of accounts, and an account missing from it gets an empty title.
    // For a month an account lacks, value(m) returns a default array of four empty strings, so
    // every row has 56 amount cells. For example, an account seen only in January and February
    // gives 8 filled cells followed by 48 empty ones.
    QString tsv(bool onlyDifferences = false) const
    {
        QHash<QString, QString> titles;
        for (const tools::Account& a : tools::chartOfAccounts())
            titles.insert(a.code, a.title);
        QString text = header();
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            const QString finding = findings.value(it.key(), "\t");
            // Keeps only accounts whose finding starts with "DF", so rows with an "NE" finding or
            // no finding at all are dropped, as --only-inconsistencies does for the ledger grid.
            if (onlyDifferences && !finding.startsWith("DF"))
                continue;
            QStringList cells{"12345", it.key(), titles.value(it.key())};
            for (int m = 1; m <= 14; ++m)
                for (const QString& value : it.value().value(m))
                    cells << value;
            text += cells.join('\t') + '\t' + finding + '\n';
        }
        return text;
    }
};

// A valid document prints OK with exit 0. The invalid fixture gives exit 1, and the two error
// formats are compared exactly. A missing schema stops both validate and import with exit 2, and
// only --no-validate lets the import go on without it.
TEST_F(Cli, ValidatesAgainstTheSchemaOfTheDocumentsKind)
{
    const QString valid = write("valido.xml", tools::generateDocument(ledgerMonth(2, 5)));
    const Outcome ok = cli({"validate", valid});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.text(), "OK\n");
    EXPECT_EQ(ok.err, "");

    // Every error on a line of its own, as compilers write them; --first gives the program's
    // message, its line breaks written as line breaks.
    const QString invalid = QUINTARELO_FIXTURES "/docs/ledger_invalid_amount.xml";
    const Outcome all = cli({"validate", invalid});
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.text(), "");
    EXPECT_EQ(all.err, invalid +
                           ":28:25: Elemento MovimentoCredito: caractere inválido no número; o "
                           "separador decimal é o ponto\n");
    const Outcome first = cli({"validate", "--first", invalid});
    EXPECT_EQ(first.code, 1);
    EXPECT_EQ(first.text(), "");
    EXPECT_EQ(first.err.toStdString(),
              "Arquivo inválido! \nLINHA:28\nCARACTER NA POSIÇÃO:25\nCAUSA DO ERRO:"
              "Elemento MovimentoCredito: caractere inválido no número; o separador "
              "decimal é o ponto\n      <MovimentoCredito>12,50</MovimentoCredito>\n");

    // Without its schema the document cannot be judged: nobody is asked where the schema is.
    const QString schema = inst.xsdFolder + "/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD";
    // Moves the schema aside so the command cannot find it. It is renamed back at the end, once
    // the import without validation has been checked.
    ASSERT_TRUE(QFile::rename(schema, schema + ".away"));
    const Outcome noSchema = cli({"validate", valid});
    EXPECT_EQ(noSchema.code, 2);
    EXPECT_EQ(noSchema.err, "Arquivo de esquema XSD não encontrado: " + schema + "\n");
    // The import validates by default, so it is stopped by the same missing schema.
    EXPECT_EQ(cli({"import", "ledger", valid}).code, 2);
    // ...unless no validation is wanted.
    const Outcome unvalidated = cli({"import", "ledger", valid, "--no-validate"});
    EXPECT_EQ(unvalidated.code, 0) << unvalidated.err.toStdString();
    EXPECT_TRUE(unvalidated.text().contains("Foram Importados 5 registros"));
    ASSERT_TRUE(QFile::rename(schema + ".away", schema));
}

// The command reads what the person names: a file named in Latin-1 bytes is found and
// imported, and a document of absurd depth is refused where it passes the bound, at once.
TEST_F(Cli, OddlyNamedAndHostileDocuments)
{
    // The path is kept as raw bytes and the file is created through open(2), so the byte that is
    // not UTF-8 reaches the file system unchanged instead of passing through QString.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/mar\xE7o.xml";
    const QByteArray document = tools::generateDocument(ledgerMonth(3, 5));
    const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, document.constData(), size_t(document.size())), document.size());
    ::close(fd);
    // The name reaches the command as the shell passes it: as its bytes.
    const Outcome imported =
        testing_support::CliRun(
            inst.programFolder, {"import", "ledger"},
            {"sh", "-c", "exec \"$@\" \"$(printf '%s/mar\\347o.xml' \"$FOLDER\")\"", "sh"},
            [&] {
                // sh gets "sh" as $0, so the program and its arguments become "$@". exec replaces
                // the shell with them and adds as the last argument a path that printf builds from
                // FOLDER and the octal escape \347, the same byte as \xE7 above. This environment
                // is what supplies FOLDER to the script.
                QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
                e.insert("FOLDER", dir.path());
                return e;
            }())
            .finish();
    ::unlink(latin1Name.constData()); // a name the temporary folder cannot list
    // The import must have read all five generated records from the file whose name is bytes only.
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.text().contains("Foram Importados 5 registros"));

    // A million unclosed "<a>" tags on one line. The first 100 tags take columns 1 to 300, so the
    // 101st starts at column 301 with its name at 302, the column both messages report; the error
    // comes long before the end of the 3,000,000 bytes.
    const QString deep = write("fundo.xml", QByteArray("<a>").repeated(1'000'000));
    const Outcome validated = cli({"validate", deep});
    EXPECT_EQ(validated.code, 1);
    EXPECT_EQ(validated.err,
              deep + ":1:302: mais de 100 níveis de elementos, um dentro do outro\n");
    // Skipping validation does not skip the depth bound: the import's own reader refuses with exit
    // 1 and the line-and-column message.
    const Outcome refused = cli({"import", "ledger", deep, "--no-validate"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Arquivo XML recusado!\nLINHA:1\nCOLUNA:302\nCAUSA DO "
                                     "ERRO:mais de 100 níveis de elementos, um dentro do outro"))
        << refused.err.toStdString();
}

TEST_F(Cli, ValidationListsTenThousandErrorsAndCountsTheRest)
{
    // With 10003 records there are three more errors than the 10000 the command lists, once every
    // final nature is made invalid.
    DocumentOptions options = ledgerMonth(1, 10003);
    QByteArray document = tools::generateDocument(options);
    // Both D and C final natures become X, so each record written by the generator gives one
    // NatFinal error.
    document.replace("<NatFinal>D<", "<NatFinal>X<").replace("<NatFinal>C<", "<NatFinal>X<");
    const QString path = write("naturezas.xml", document);
    const Outcome run = cli({"validate", path});
    EXPECT_EQ(run.code, 1);
    const QStringList lines = run.err.split('\n');
    ASSERT_EQ(lines.size(), 10002); // the errors, the count of the rest, nothing after the end
    EXPECT_TRUE(lines[0].startsWith(path + ":"));
    EXPECT_TRUE(lines[0].endsWith(": Elemento NatFinal: o valor 'X' não está entre os valores "
                                  "permitidos"));
    EXPECT_EQ(lines[10000], path + ": mais 3 erros além dos 10000 listados");
}

// Validation needs the settings only: it works while the program holds the databases, and
// without the accounting database.
TEST_F(Cli, ValidationLeavesTheDatabasesAlone)
{
    const QString valid = write("valido.xml", tools::generateDocument(ledgerMonth(2, 5)));
    {
        // Points this process's settings at the installation, so the data module opens the same
        // databases the command would use. It is reset to empty at the end of the block.
        settings::setProgramFolder(inst.programFolder);
        testing_support::ScriptedEnvironment seams;
        data::TDM dm(seams.env());
        dm.DataModuleCreate();
        // The open connection plays the part of a running program. validate must still succeed,
        // whereas findings ends with code 2 under the same conditions in the in-use test.
        dm.Conexao->open();
        const Outcome inUse = cli({"validate", valid});
        EXPECT_EQ(inUse.code, 0) << inUse.err.toStdString();
        EXPECT_EQ(inUse.text(), "OK\n");
        settings::setProgramFolder({});
    }
    // dm has been destroyed with its block by now. Deleting the accounting database then shows
    // that validate never needs it.
    ASSERT_TRUE(QFile::remove(inst.accountingDatabase));
    const Outcome noDatabase = cli({"validate", valid});
    EXPECT_EQ(noDatabase.code, 0) << noDatabase.err.toStdString();
    EXPECT_EQ(noDatabase.text(), "OK\n");
}

TEST_F(Cli, ImportsMonthsAndListsTheGridsRowsInOrder)
{
    // Three months of six records each, with two findings planted: a balance break in February and
    // an account absent before March.
    const int records = 6;
    ExpectedRows expected;
    QStringList firstQuarter;
    for (int month = 1; month <= 3; ++month) {
        DocumentOptions o = ledgerMonth(month, records);
        // The break at record 2 in February makes chart[2]'s January final balance differ from its
        // February initial balance, which is the DF finding set below.
        if (month == 2)
            o.discontinuities = {2};
        // Record 4 is left out of January and February, so those documents hold 5 records each
        // (the first summary's count), and chart[4] first appears in March.
        if (month < 3)
            o.missingKeys = {4}; // first seen in March
        const QByteArray document = tools::generateDocument(o);
        expected.add(document, month);
        firstQuarter << write(QString("m%1.xml").arg(month), document);
    }
    const auto& chart = tools::chartOfAccounts();
    // Slot 0 is March's initial balance. It must not be "0.00", or no NE finding would arise for
    // chart[4].
    ASSERT_NE(expected.amounts[chart[4].code][3][0], "0.00"); // a zero would not be judged
    expected.findings[chart[2].code] =
        "DF\tSALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO";
    expected.findings[chart[4].code] =
        "NE\tSALDO INICIAL DE MARÇO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES";

    // All three documents go in one command, in month order, producing the three summaries split
    // below.
    const Outcome imported = cli(QStringList{"import", "ledger"} + firstQuarter);
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // One summary per document, in order, a blank line between them; no progress on a
    // standard error that is a pipe.
    const QString title = "Importação do XML Concluída!!!\n\nTempo decorrido: ";
    EXPECT_TRUE(imported.text().startsWith(title));
    // The first summary keeps the title at its start because no blank line comes before it. The
    // other two lose the title that was used as the separator.
    const QStringList summaries = imported.text().split("\n\n" + title);
    ASSERT_EQ(summaries.size(), 3) << imported.text().toStdString();
    EXPECT_TRUE(summaries[0].contains("\nForam Importados 5 registros\n"));
    EXPECT_TRUE(summaries[2].endsWith(
        "\nForam Importados 6 registros\n"
        "Foram encontrados 1 registro(s) com diferença de saldo.\n"
        "Foram encontrados 1 registro(s) com saldo inicial diferente de 0 e não encontrado em "
        "meses anteriores.\n"))
        << summaries[2].toStdString();
    EXPECT_EQ(imported.err, "");

    // The full grid: every account seen in any month, in account order, with its findings in the
    // last two cells.
    EXPECT_EQ(QString::fromUtf8(findings()), expected.tsv());

    // The partial closing, continuing March, with one break of its own.
    DocumentOptions closing = ledgerMonth(13, records);
    // Month 13 starts from March's balances. The break at record 1 gives chart[1] a DF finding
    // naming March and FINAL_13, and its amounts fill the "Mês 13" columns of the expected rows.
    closing.continues = 3;
    closing.discontinuities = {1};
    const QByteArray month13 = tools::generateDocument(closing);
    expected.add(month13, 13);
    expected.findings[chart[1].code] =
        "DF\tSALDO FINAL DE MARÇO DIFERENTE DO SALDO INICIAL DE FINAL_13";
    ASSERT_EQ(cli({"import", "ledger", write("m13.xml", month13)}).code, 0);

    EXPECT_EQ(QString::fromUtf8(findings()), expected.tsv());
    // Only the two DF rows remain. chart[4]'s NE row is left out.
    EXPECT_EQ(QString::fromUtf8(findings({"--only-inconsistencies", "--format", "tsv"})),
              expected.tsv(true));
}

TEST_F(Cli, ARefusedDocumentStopsTheImportAndStoresNothing)
{
    // January, four records, is the stored state every refused case must leave unchanged.
    ASSERT_EQ(
        cli({"import", "ledger", write("m1.xml", tools::generateDocument(ledgerMonth(1, 4)))}).code,
        0);
    const QByteArray before = findings();
    // A valid February passed after each refused document. It shows the import stops at the first
    // refusal and stores nothing of the files that follow.
    const QString february = write("m2.xml", tools::generateDocument(ledgerMonth(2, 4)));

    DocumentOptions otherYear = ledgerMonth(2, 4);
    otherYear.year = 2015;
    DocumentOptions currentAccounts = ledgerMonth(2, 4);
    currentAccounts.kind = DocumentOptions::CurrentAccount;
    QByteArray badAmount = tools::generateDocument(ledgerMonth(2, 4));
    // 12 is the length of "<SaldoFinal>", so at is the first character of the last final balance.
    // The replace swaps everything up to the next '<' for an amount written with a decimal comma.
    const qsizetype at = badAmount.lastIndexOf("<SaldoFinal>") + 12;
    badAmount.replace(at, badAmount.indexOf('<', at) - at, "12,50");

    const struct {
        const char* name;
        QByteArray document;
        QStringList options;
        QString message;
    } cases[] = {
        {"other-year",
         tools::generateDocument(otherYear),
         {},
         "Arquivo XML não é referente ao Exercício de 2014!!!\n"},
        {"wrong-kind",
         tools::generateDocument(currentAccounts),
         {},
         "Arquivo XML não é de Conta Contábil!!!\n"},
        {"invalid", badAmount, {}, "Operação Cancelada!!!\nArquivo XML com Erros, verifique!!!\n"},
        // Past validation the amount is still refused, where it is written; nothing of the
        // document is stored.
        {"unconvertible",
         badAmount,
         {"--no-validate"},
         "Valor inválido na linha 49, campo SaldoFinal: 12,50 (não é um número decimal).\n"},
    };
    // In each case the refused file comes first and the valid February second. Exit 1, the message
    // on standard error, nothing on standard output and an unchanged grid show that neither
    // document was stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refused = write(QString(c.name) + ".xml", c.document);
        const Outcome run = cli(QStringList{"import", "ledger", refused, february} + c.options);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.text(), "");
        EXPECT_EQ(findings(), before); // and the document after it was not imported
    }
}

TEST_F(Cli, CsvOpensInABrazilianSpreadsheet)
{
    // The first account of the chart, whose title is changed below and whose row is checked in the
    // CSV.
    const tools::Account& account = tools::chartOfAccounts()[0];
    {
        // A title that needs quoting, in the chart the import takes titles from.
        data::fb::Connection accounting;
        // Opens the accounting database directly, with the data module's own credentials, to give
        // the account a title holding ';' and '"', the separator and quote that CSV must escape.
        // The block ends the connection before the command runs.
        accounting.open({inst.accountingDatabase,
                         data::TDM::kAccountingUser,
                         data::TDM::kAccountingPassword,
                         {}});
        accounting.execute("UPDATE CONPLA_TCE SET TITCO = ? WHERE BALCO = ?",
                           {QStringLiteral("CAIXA; \"GERAL\""), account.code});
    }
    ExpectedRows expected;
    const QByteArray document = tools::generateDocument(ledgerMonth(1, 1));
    expected.add(document, 1);
    ASSERT_EQ(cli({"import", "ledger", write("m1.xml", document)}).code, 0);

    // UTF-8 byte order mark, CRLF line ends, ';' between cells and a decimal comma: the
    // conventions the test's title names.
    const QByteArray csv = findings({"--format=csv"});
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n");
    ASSERT_EQ(lines.size(), 3); // header, one row, nothing after the last line end
    // The same header as the TSV with tabs turned into semicolons; trimmed drops the trailing
    // newline.
    EXPECT_EQ(lines[0], QString(ExpectedRows::header()).replace('\t', ';').trimmed());
    // The title is quoted as a whole, and each quote inside it is doubled.
    QStringList cells{"12345", account.code, "\"CAIXA; \"\"GERAL\"\"\""};
    for (QString value : expected.amounts[account.code][1])
        cells << value.replace('.', ',');
    // 13 empty months of four cells (52), plus the two empty finding cells, make 54 empty cells.
    for (int i = 0; i < 13 * 4 + 2; ++i)
        cells << "";
    EXPECT_EQ(lines[1], cells.join(';'));
    // cells[3] is January's initial balance. A comma at index 4 or later means at least four
    // digits before it, and the full line matched with no separator among them.
    ASSERT_GE(cells[3].indexOf(','), 4); // thousands, written without a group separator
    EXPECT_EQ(lines[2], "");
}

TEST_F(Cli, CurrentAccountsAndTheSameMonthComparison)
{
    // Current-account documents of eight records for January and February, with a break at record
    // 5 in February only.
    DocumentOptions o;
    o.kind = DocumentOptions::CurrentAccount;
    o.records = 8;
    QStringList months;
    for (int month = 1; month <= 2; ++month) {
        o.month = month;
        o.discontinuities = month == 2 ? std::vector<int>{5} : std::vector<int>{};
        months << write(QString("cc%1.xml").arg(month), tools::generateDocument(o));
    }
    // The closing summary reports the one break and no account missing from earlier months.
    const Outcome imported = cli(QStringList{"import", "current"} + months);
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.text().endsWith(
        "\nForam Importados 8 registros\n"
        "Foram encontrados 1 registro(s) com diferença de saldo.\n"
        "Foram encontrados 0 registro(s) com saldo inicial diferente de 0 e não encontrado em "
        "meses anteriores.\n"))
        << imported.text().toStdString();

    const Outcome all = cli({"findings", "current"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QStringList lines = all.text().split('\n', Qt::SkipEmptyParts);
    // The header and the eight rows; SkipEmptyParts drops the empty piece after the final newline.
    ASSERT_EQ(lines.size(), 1 + 8);
    const QStringList header = lines[0].split('\t');
    // Four leading columns, 14 × 4 amount columns and three trailing ones make 63.
    ASSERT_EQ(header.size(), 4 + 14 * 4 + 3);
    EXPECT_EQ(header.mid(0, 5), (QStringList{"Tag", "Conta", "Nome da Conta", "Conteúdo da Tag",
                                             "Saldo Inicial Mês 01"}));
    // 4 + 56 = 60, so mid(60) is exactly the three trailing columns.
    EXPECT_EQ(header.mid(60), (QStringList{"CAMPOS", "SITUACAO", "DESCSITUACAO"}));
    const Outcome only = cli({"findings", "current", "--only-inconsistencies"});
    const QStringList found = only.text().split('\n', Qt::SkipEmptyParts);
    // The header and the single DF row from February.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(
        found[1].endsWith("\tDF\tSALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO"));

    // The same month twice, the second with the natures of one record flipped.
    o.month = 3;
    // March is generated twice, the second time with record 2's natures flipped. The two files go
    // into slots 1 and 2 of the pair analysis, one written as "--slot 1" and the other as
    // "--slot=2".
    o.discontinuities = {};
    const QString sent = write("enviado.xml", tools::generateDocument(o));
    o.natureChanges = {2};
    const QString again = write("gerado.xml", tools::generateDocument(o));
    EXPECT_EQ(cli({"import", "pair", "--slot", "1", sent}).code, 0);
    const Outcome second = cli({"import", "pair", "--slot=2", again});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.text().endsWith("Foram Importados 8 registros\n"
                                       "Foram encontrados 1 registro(s) com diferença de saldo.\n"))
        << second.text().toStdString();
    const QStringList pair =
        cli({"findings", "pair", "--only-inconsistencies"}).text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pair.size(), 2);
    EXPECT_TRUE(pair[0].startsWith("TAG\tCONTA\tNOME_COMPLA\tCORRENTE\tNATINICIAL1\t"));
    EXPECT_TRUE(
        pair[1].endsWith("\tDF\tNATUREZA FINAL DO XML 1 DIFERENTE DA NATUREZA FINAL DO XML 2"));

    // Each analysis prints with its own window's layout.
    const QString printed = dir.filePath("relatorio.pdf");
    // The same PDF path serves both reports, and each report replaces the file before it is read.
    ASSERT_EQ(cli({"report", "current", "--only-inconsistencies", "--pdf", printed}).code, 0);
    QString text = testing_support::PrintedPdf(printed).pages().join('\f');
    EXPECT_TRUE(text.contains("Analise de Inconsistências Conta Corrente"));
    EXPECT_TRUE(text.contains("Saldo Final Mês 12"));
    EXPECT_TRUE(text.contains("SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO"));
    ASSERT_EQ(cli({"report", "pair", "--only-inconsistencies", "--pdf", printed}).code, 0);
    text = testing_support::PrintedPdf(printed).pages().join('\f');
    EXPECT_TRUE(text.contains("Credito XML 1"));
    EXPECT_TRUE(text.contains("NATUREZA FINAL DO XML 1 DIFERENTE DA NATUREZA FINAL DO XML 2"));
    // The pair report has columns per XML instead of per month, so no month heading appears.
    EXPECT_FALSE(text.contains("Saldo Final Mês"));

    // After clearing, the listing is only the header, so it holds exactly one newline.
    for (const QString analysis : {"current", "pair"}) {
        const Outcome cleared = cli({"clear", analysis, "--yes"});
        EXPECT_EQ(cleared.code, 0) << cleared.err.toStdString();
        EXPECT_EQ(cli({"findings", analysis}).text().count('\n'), 1);
    }
}

// The check reads what the two monthly imports stored: listed by month, exported with its
// colours, printed grouped by month.
TEST_F(Cli, TheBalanceCheckListsExportsAndPrintsItsFindings)
{
    // Two months of the ledger, with every chart account, and 60 current-account records. February
    // gets one unbalanced record (176) and one inverted balance (217).
    for (int month = 1; month <= 2; ++month) {
        DocumentOptions books = ledgerMonth(month, int(tools::chartOfAccounts().size()));
        DocumentOptions currents = ledgerMonth(month, 60);
        currents.kind = DocumentOptions::CurrentAccount;
        if (month == 2) {
            books.unbalanced = {176};
            books.invertedBalances = {217};
        }
        ASSERT_EQ(cli({"import", "ledger", write("l.xml", tools::generateDocument(books))}).code,
                  0);
        ASSERT_EQ(
            cli({"import", "current", write("c.xml", tools::generateDocument(currents))}).code, 0);
    }
    const QString header = "Mês\tEntidade\tConta Contábil\tNome da Conta\tTag\tConteúdo da "
                           "Tag\tVerificação\tEsperado\tEncontrado\tDiferença\tDescrição\n";
    // January has no findings, so the listing is the header alone.
    EXPECT_EQ(cli({"findings", "check", "--month", "1"}).text(), header);
    const QStringList listed = cli({"findings", "check", "--month=2"}).text().split('\n');
    ASSERT_EQ(listed.size(), 5); // the header, three findings, the last line's end
    // The third finding belongs to account 217, the inverted balance planted in February.
    EXPECT_TRUE(listed[3].startsWith("2\t12345\t" + tools::chartOfAccounts()[217].code + '\t'));

    const QString workbook = dir.filePath("conferencia.xlsx");
    // No --month, so every month is exported. Month 1 has none, which leaves February's three
    // findings below the header row.
    ASSERT_EQ(cli({"findings", "check", "--format", "xlsx", "--output", workbook}).code, 0);
    const testing_support::Sheet sheet = testing_support::readSheet(workbook);
    EXPECT_EQ(sheet.name, "Conferência do Balancete");
    EXPECT_EQ(sheet.at("K1").value, "Descrição");
    EXPECT_EQ(sheet.rows, 4);
    EXPECT_EQ(sheet.at("G2").value, "BL");
    // The fill is an ARGB hex code. The error row and the warning row get different fills.
    EXPECT_EQ(sheet.at("G2").fill, "FFFF0000");
    EXPECT_EQ(sheet.at("G4").value, "IN");
    EXPECT_EQ(sheet.at("G4").fill, "FFFFD966"); // a warning, not an error
    // The difference column holds a number, not text.
    EXPECT_EQ(sheet.at("J2").type, testing_support::SheetCell::Number);

    const QString pdf = dir.filePath("conferencia.pdf");
    const Outcome printed = cli({"report", "check", "--pdf", pdf});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    const QString page = testing_support::PrintedPdf(pdf).pages().join('\f');
    // Both planted faults are printed, with their descriptions, on a single page.
    for (const char* text :
         {"Conferência do Balancete", "MÊS:", "Esperado", "Encontrado", "Diferença",
          "TOTAL DOS DÉBITOS DIFERENTE DO TOTAL DOS CRÉDITOS NAS CONTAS DE ÚLTIMO NÍVEL",
          "SALDO FINAL DEVEDOR EM CONTA DE NATUREZA CREDORA", "Página: 1 de 1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
}

TEST_F(Cli, WorkbookOfTheFindingsUnderABrazilianLocale)
{
    ExpectedRows expected;
    QStringList documents;
    // Two months of four records, with a break at record 1 in February that makes chart[1] the
    // only row with a finding.
    for (int month = 1; month <= 2; ++month) {
        DocumentOptions o = ledgerMonth(month, 4);
        if (month == 2)
            o.discontinuities = {1};
        const QByteArray document = tools::generateDocument(o);
        expected.add(document, month);
        documents << write(QString("m%1.xml").arg(month), document);
    }
    ASSERT_EQ(cli(QStringList{"import", "ledger"} + documents).code, 0);

    // Where the C library writes numbers with a decimal comma, the workbook keeps the point.
    const QString path = dir.filePath("achados.xlsx");
    // Under this locale the C library writes numbers with a decimal comma. The workbook's numbers
    // must not be affected by that.
    const Outcome run =
        cli({"findings", "ledger", "--format", "xlsx", "--output", path}, "pt_BR.UTF-8");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), "");
    const testing_support::Sheet sheet = testing_support::readSheet(path);
    EXPECT_EQ(sheet.name, "Contas Contábeis");
    // Freezing at D2 keeps the header row and the first three columns (entity, account, title) in
    // view.
    EXPECT_EQ(sheet.frozenAt, "D2");
    EXPECT_EQ(sheet.at("B1").value, "Conta Contábil");
    // DESCSITUACAO is the 61st header cell: zero-based index 60 is "BI".
    EXPECT_EQ(sheet.at("BI1").value, "DESCSITUACAO");
    // One row per expected account, plus the header.
    ASSERT_EQ(sheet.rows, expected.amounts.size() + 1);

    // Zero-based index to spreadsheet letters, in bijective base 26. For index 60: 61 gives (60 %
    // 26) = 8, 'I', then (60 / 26) = 2 gives 'B', so "BI". Index 26 gives "AA".
    auto columnName = [](int index) {
        QString name;
        for (++index; index > 0; index = (index - 1) / 26)
            name.prepend(QChar('A' + (index - 1) % 26));
        return name;
    };
    // Rows follow the QMap's account order, starting under the header.
    int row = 2; // the grid's order: by account
    for (auto it = expected.amounts.begin(); it != expected.amounts.end(); ++it, ++row) {
        EXPECT_EQ(sheet.at(QString("B%1").arg(row)).value, it.key());
        // Only chart[1], the account with the break, gets a fill in column A. All other rows have
        // none.
        const bool difference = it.key() == tools::chartOfAccounts()[1].code;
        EXPECT_EQ(sheet.at(QString("A%1").arg(row)).fill, difference ? "FFFF0000" : "");
        for (int month = 1; month <= 2; ++month)
            for (int i = 0; i < 4; ++i) {
                // Index 3 is month 1's initial balance, "D". Month 2's final balance is 3 + 4 + 3
                // = 10, "K".
                const QString reference =
                    columnName(3 + (month - 1) * 4 + i) + QString::number(row);
                SCOPED_TRACE(reference.toStdString());
                const testing_support::SheetCell cell = sheet.at(reference);
                EXPECT_EQ(cell.type, testing_support::SheetCell::Number);
                EXPECT_EQ(cell.numberFormat, "#,##0.00");
                // The number a spreadsheet holds for the amount typed into it.
                EXPECT_EQ(cell.value.toDouble(),
                          data::Amount::parse(it.value()[month][i])->cents() / 100.0);
            }
    }

    // --output takes the text formats too, byte for byte what the standard output gets.
    const QString csv = dir.filePath("achados.csv");
    // The CSV written to a file must equal, byte for byte, the CSV printed to standard output
    // below, byte order mark included.
    ASSERT_EQ(cli({"findings", "ledger", "--format=csv", "--output=" + csv}).code, 0);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), findings({"--format=csv"}));

    // "sem-pasta" is never created, so the workbook cannot be written. That gives exit 1 and a
    // message naming the path.
    const QString nowhere = dir.filePath("sem-pasta/achados.xlsx");
    const Outcome unwritable = cli({"findings", "ledger", "--format", "xlsx", "--output", nowhere});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_TRUE(unwritable.err.contains("Não foi possível gravar o arquivo " + nowhere))
        << unwritable.err.toStdString();
}

TEST_F(Cli, ClearingAsksForYes)
{
    ASSERT_EQ(
        cli({"import", "ledger", write("m1.xml", tools::generateDocument(ledgerMonth(1, 3)))}).code,
        0);
    const QByteArray before = findings();

    // Without --yes nothing is cleared: the run ends with usage code 2, a hint naming the option,
    // and an unchanged grid.
    const Outcome refused = cli({"clear", "ledger"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("--yes")) << refused.err.toStdString();
    EXPECT_EQ(findings(), before);

    const Outcome cleared = cli({"clear", "ledger", "--yes"});
    EXPECT_EQ(cleared.code, 0) << cleared.err.toStdString();
    EXPECT_EQ(cleared.text(), "Operação Concluída!!!\n");
    // After clearing, the grid is only its header.
    EXPECT_EQ(QString::fromUtf8(findings()), ExpectedRows::header());
}

TEST_F(Cli, ReportPrintsTheGridsRowsIntoAPdf)
{
    const QString pdf = dir.filePath("relatorio.pdf");
    // Before any import there is nothing to print: exit 1, and no file is created.
    const Outcome empty = cli({"report", "ledger", "--pdf", pdf});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.err, "Não há informações para Imprimir!!!\n");
    EXPECT_FALSE(QFile::exists(pdf));

    const int records = 6;
    // Two months of six records, with a break at record 2 in February, so chart[2] has the only
    // finding.
    for (int month = 1; month <= 2; ++month) {
        DocumentOptions o = ledgerMonth(month, records);
        if (month == 2)
            o.discontinuities = {2};
        const QString document = write(QString("m%1.xml").arg(month), tools::generateDocument(o));
        ASSERT_EQ(cli({"import", "ledger", document}).code, 0);
    }
    const auto& chart = tools::chartOfAccounts();

    const Outcome all = cli({"report", "ledger", "--pdf", pdf});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    // The six accounts take two pages, and the message reports that count.
    EXPECT_EQ(all.text(), "Relatório gravado em " + pdf + " (2 página(s)).\n");
    EXPECT_EQ(all.err, "");
    const QStringList pages = testing_support::PrintedPdf(pdf).pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(tools::kDemoEntityName));
    EXPECT_TRUE(pages[1].contains("Página: 2 de 2"));
    // Each of the six accounts is printed on one page or the other.
    for (int record = 0; record < records; ++record)
        EXPECT_TRUE(pages.join('\f').contains(chart[record].code)) << record;

    const Outcome differences = cli({"report", "ledger", "--only-inconsistencies", "--pdf=" + pdf});
    ASSERT_EQ(differences.code, 0) << differences.err.toStdString();
    const QString only = testing_support::PrintedPdf(pdf).pages().join('\f');
    // The regular expression allows any run of spaces between chart[2]'s code and its description
    // on the same line. chart[1], which has no finding, must be absent.
    EXPECT_TRUE(QRegularExpression(chart[2].code +
                                   " +SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE "
                                   "FEVEREIRO\n")
                    .match(only)
                    .hasMatch())
        << only.toStdString();
    EXPECT_FALSE(only.contains(chart[1].code));

    // The folder "no" does not exist, so the report cannot be written.
    const Outcome unwritable = cli({"report", "ledger", "--pdf", dir.filePath("no/such.pdf")});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_TRUE(unwritable.err.contains("Não foi possível gravar o relatório em \"" +
                                        dir.filePath("no/such.pdf") + "\"."))
        << unwritable.err.toStdString();
}

TEST_F(Cli, AnInstallationInUseOrMissingEndsWithCodeTwo)
{
    {
        // The program holding the embedded databases open.
        settings::setProgramFolder(inst.programFolder);
        testing_support::ScriptedEnvironment seams;
        data::TDM dm(seams.env());
        dm.DataModuleCreate();
        // An open connection from this process holds the installation's databases, as the running
        // program would.
        dm.Conexao->open();
        const Outcome inUse = cli({"findings", "ledger"});
        EXPECT_EQ(inUse.code, 2);
        // And nothing of the failed start-up.
        EXPECT_EQ(inUse.err, "A instalação está em uso por outro processo (o programa ou o "
                             "quintarelo-cli está aberto?). Feche-o e tente novamente.\n");
        EXPECT_EQ(inUse.text(), "");
        settings::setProgramFolder({});
    }
    // Once dm is destroyed with its block, the same command succeeds.
    EXPECT_EQ(cli({"findings", "ledger"}).code, 0); // free again

    // The accounting database goes first. The settings file is removed only after the database
    // check, because without it the command stops at the settings step and this message would not
    // be seen.
    ASSERT_TRUE(QFile::remove(inst.accountingDatabase));
    const Outcome unreachable = cli({"findings", "ledger"});
    EXPECT_EQ(unreachable.code, 2);
    EXPECT_TRUE(unreachable.err.startsWith(
        "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\n"))
        << unreachable.err.toStdString();

    // The file name is appended directly to programFolder, so the path relies on the folder ending
    // in a separator.
    ASSERT_TRUE(QFile::remove(inst.programFolder + "KELD.INI"));
    const Outcome noSettings = cli({"findings", "ledger"});
    EXPECT_EQ(noSettings.code, 2);
    EXPECT_TRUE(noSettings.err.startsWith("Arquivo KELD.INI não encontrado"))
        << noSettings.err.toStdString();
}

TEST_F(Cli, AnAnalysisDatabaseThatCannotBeWrittenIsSaidOnce)
{
    // A first run with the database still writable, which must succeed.
    ASSERT_EQ(cli({"findings", "ledger"}).code, 0);
    ASSERT_TRUE(QFile::setPermissions(inst.analysisDatabase,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Root writes any file; without that one capability it is refused like anybody else. The
    // engine's lock files then go to a folder of the test's own.
    const QStringList wrapper =
        ::geteuid() == 0 ? QStringList{"setpriv", "--bounding-set", "-dac_override", "--"}
                         : QStringList{};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir(dir.path()).mkdir("lock");
    environment.insert("FIREBIRD_LOCK", dir.filePath("lock"));

    const Outcome run =
        testing_support::CliRun(inst.programFolder, {"findings", "ledger"}, wrapper, environment)
            .finish();
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "A Base de Dados de Análise do XML não pode ser gravada: " + inst.analysisDatabase +
                  "\nO arquivo está somente leitura ou sem permissão de gravação. "
                  "Verifique as permissões do arquivo.\nO Sistema será finalizado.\n");
    EXPECT_EQ(run.text(), "");
    // After the refused start, the folder holds exactly one file, the database itself, with
    // nothing else left behind.
    EXPECT_EQ(QDir(inst.keldRoot + "GRAVEX").entryList(QDir::Files),
              QStringList{"QUINTARELO2014.FDB"});
}

TEST_F(Cli, UsageErrorsEndWithCodeTwoAndHelpIsThereForEveryCommand)
{
    // Each list breaks a different rule of the command line: a missing or extra operand, an
    // unknown command or analysis, an option the command does not take, an option missing its
    // value, or a slot outside 1 and 2.
    const QStringList wrong[] = {
        {},
        {"analyse"},
        {"validate"},
        {"validate", "a.xml", "b.xml"},
        {"validate", "a.xml", "--no-validate"},
        {"import", "ledger"},
        {"import", "balance", "a.xml"},
        {"import", "pair", "a.xml"},
        {"import", "pair", "--slot", "3", "a.xml"},
        {"import", "pair", "--slot", "1", "a.xml", "b.xml"},
        {"import", "ledger", "--slot", "1", "a.xml"},
        {"findings", "ledger", "--format", "xml"},
        {"findings", "ledger", "--no-validate"},
        {"findings", "ledger", "extra"},
        {"findings", "ledger", "--format"},
        {"findings", "ledger", "--pdf", "a.pdf"},
        {"report", "ledger"},
        {"report", "ledger", "--pdf"},
        {"report", "stock", "--pdf", "a.pdf"},
        {"report", "ledger", "extra", "--pdf", "a.pdf"},
        {"findings", "ledger", "--format", "xlsx"}, // a workbook needs a file
        {"clear", "ledger", "--yes", "--output", "x.txt"},
        {"import", "check", "a.xml"},                    // it imports nothing
        {"clear", "check", "--yes"},                     // nor has anything to clear
        {"findings", "check", "--month", "15"},          // months run from 1 to 14
        {"findings", "ledger", "--month", "2"},          // a filter of the check's window
        {"findings", "check", "--only-inconsistencies"}, // every row of the check is one
    };
    // Each wrong list must give code 2, an error prefixed with the program name that points to
    // --help, and nothing on standard output.
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = cli(arguments);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.startsWith("quintarelo-cli: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--help"));
        EXPECT_EQ(run.text(), "");
    }
    EXPECT_TRUE(cli({"findings", "--help"}).text().contains("--month N"));
    // Help is a success: exit 0, with the usage text on standard output beginning with the
    // command's own name.
    for (const QString command : {"validate", "import", "findings", "clear", "report"}) {
        const Outcome help = cli({command, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.text().startsWith("Uso: quintarelo-cli " + command))
            << help.text().toStdString();
    }
    EXPECT_TRUE(cli({"--help"}).text().startsWith("Uso: quintarelo-cli [--program-folder PASTA]"));
}

} // namespace
