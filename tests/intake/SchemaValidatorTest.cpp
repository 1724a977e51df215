#include "TempFiles.h"
#include "demo/DocumentGenerator.h"
#include "intake/SchemaValidation.h"
#include "ui/Errors.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using intake::validateAgainstSchema;
using intake::ValidationResult;

namespace {

const QString xsd = QStringLiteral(QUINTARELO_FIXTURES "/xsd/dadoscontabeis/");
const QString docs = QStringLiteral(QUINTARELO_FIXTURES "/docs/");
const QString ledgerSchema = xsd + "AUDESP_CONTASCONTABEIS_2014_A.XSD";
const QString currentSchema = xsd + "AUDESP_CONTASCORRENTES_2014_A.XSD";
const QString ledgerNs = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/balancete");
const QString currentNs = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/contacorrente");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// The valid ledger fixture with a DOCTYPE after its declaration and the year written as given.
QByteArray ledgerWith(const QByteArray& doctype, const QByteArray& year = "2014")
{
    QByteArray text = readAll(docs + "ledger_valid.xml");
    const qsizetype afterDeclaration = text.indexOf("?>") + 2;
    text.insert(afterDeclaration, "\n" + doctype);
    text.replace("<gen:AnoExercicio>2014<", "<gen:AnoExercicio>" + year + "<");
    return text;
}

QByteArray billionLaughs(const QByteArray& root, const QByteArray& content)
{
    QByteArray dtd = "<!DOCTYPE " + root + " [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        dtd += QStringLiteral("<!ENTITY l%1 \"%2\">\n")
                   .arg(i)
                   .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                   .toLatin1();
    return dtd + "]>" + content;
}

} // namespace

TEST(SchemaValidator, FixtureDocumentsAgainstTheirSchemas)
{
    const struct {
        const char* document;
        QString schema;
        QString ns;
        bool ok;
        qint64 line;
    } cases[] = {
        {"ledger_valid.xml", ledgerSchema, ledgerNs, true, 0},
        {"ledger_invalid_amount.xml", ledgerSchema, ledgerNs, false, 28},
        {"current_valid.xml", currentSchema, currentNs, true, 0},
    };
    for (const auto& c : cases) {
        const ValidationResult r = validateAgainstSchema(docs + c.document, c.schema, c.ns);
        EXPECT_EQ(r.ok, c.ok) << c.document << " " << r.reason.toStdString();
        EXPECT_EQ(r.line, c.line) << c.document;
    }
}

// The parser stops just past the tag where it found the fault; the position shown is the '>'
// that closes that tag.
TEST(SchemaValidator, TheWarningNamesLinePositionCauseAndSourceLine)
{
    const ValidationResult r =
        validateAgainstSchema(docs + "ledger_invalid_amount.xml", ledgerSchema, ledgerNs);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.sourceText, "      <MovimentoCredito>12,50</MovimentoCredito>");
    EXPECT_EQ(r.column, 49);
    EXPECT_EQ(r.sourceText.at(r.column - 2), u'>');
    EXPECT_EQ(intake::invalidDocumentMessage(r).toStdString(),
              "Arquivo inválido! \rLINHA:28\rCARACTER NA POSIÇÃO:48\rCAUSA DO ERRO:invalid "
              "character encountered\r      <MovimentoCredito>12,50</MovimentoCredito>");
}

TEST(SchemaValidator, ASchemaThatDoesNotFitTheDocumentIsAnError)
{
    try {
        validateAgainstSchema(docs + "ledger_valid.xml", currentSchema, ledgerNs);
        ADD_FAILURE();
    } catch (const ui::Error& e) {
        EXPECT_EQ(e.message(), "O arquivo de esquema " + currentSchema + " é do namespace \"" +
                                   currentNs + "\", e não do namespace \"" + ledgerNs +
                                   "\" do documento!");
    }
    QTemporaryDir dir;
    const QString remoteImport =
        writeFile(dir.filePath("remote.xsd"),
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                  "targetNamespace=\"http://www.tce.sp.gov.br/audesp/xml/balancete\">"
                  "<xs:import namespace=\"urn:x\" schemaLocation=\"http://127.0.0.1:9/x.xsd\"/>"
                  "</xs:schema>");
    try {
        validateAgainstSchema(docs + "ledger_valid.xml", remoteImport, ledgerNs);
        ADD_FAILURE();
    } catch (const ui::Error& e) {
        EXPECT_EQ(e.message(), "O arquivo de esquema " + remoteImport +
                                   " não pode ser usado!\rCAUSA DO ERRO:Referência externa "
                                   "recusada: http://127.0.0.1:9/x.xsd");
    }
    for (const QString& schema : {xsd + "MISSING.XSD", docs + "ledger_valid.xml"}) {
        try {
            validateAgainstSchema(docs + "ledger_valid.xml", schema, ledgerNs);
            ADD_FAILURE() << schema.toStdString();
        } catch (const ui::Error& e) {
            EXPECT_TRUE(e.message().startsWith("O arquivo de esquema " + schema +
                                               " não pode ser usado!\rCAUSA DO ERRO:"))
                << e.message().toStdString();
        }
    }
}

TEST(SchemaValidator, WithoutASchemaOnlyWellFormednessCounts)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        bool ok;
        qint64 line;
    } cases[] = {
        {"<anything><at>all</at></anything>", true, 0},
        {"<a>\n<b x='1' x='2'/></a>", false, 2},
        {"<a>\n</b>", false, 2},
    };
    for (const auto& c : cases) {
        const ValidationResult r =
            validateAgainstSchema(writeFile(dir.filePath("d.xml"), c.bytes), {}, {});
        EXPECT_EQ(r.ok, c.ok) << c.bytes.toStdString();
        EXPECT_EQ(r.line, c.line) << c.bytes.toStdString();
    }
}

// Files the document names are never read: the external subset of a DOCTYPE is skipped (here
// it is not even a DTD, and it would declare the year's entity), an external entity is refused,
// and nested entities stop at the expansion limit.
TEST(SchemaValidator, HostileDocumentsGetAClearAnswerAndNothingOutsideIsRead)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("garbage.dtd"), "this is not a DTD at all");
    writeFile(dir.filePath("year.dtd"), "<!ENTITY ano \"2014\">");
    writeFile(dir.filePath("ano.txt"), "2014");
    const QByteArray laughs =
        billionLaughs("a", "<a>&l9;</a>"); // no schema: the entities are expanded, up to the limit
    const struct {
        QByteArray bytes;
        QString schema;
        bool ok;
        QString reason; // contained in the reason
    } cases[] = {
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral SYSTEM \"garbage.dtd\">"), ledgerSchema, true,
         ""},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral SYSTEM \"year.dtd\">", "&ano;"), ledgerSchema,
         false, "entity 'ano' not found"},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral [<!ENTITY ano SYSTEM \"ano.txt\">]>",
                    "&ano;"),
         ledgerSchema, false, "Referência externa recusada: ano.txt"},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral [<!ENTITY ano SYSTEM "
                    "\"http://127.0.0.1:9/ano.txt\">]>",
                    "&ano;"),
         ledgerSchema, false, "Referência externa recusada: http://127.0.0.1:9/ano.txt"},
        {laughs, {}, false, "expansion"},
        {ledgerWith(billionLaughs("BalanceteContabilGeral", ""), "&l9;"), ledgerSchema, false,
         "expansion"},
    };
    for (const auto& c : cases) {
        const QString path = writeFile(dir.filePath("d.xml"), c.bytes);
        const ValidationResult r = validateAgainstSchema(path, c.schema, ledgerNs);
        EXPECT_EQ(r.ok, c.ok) << c.bytes.left(200).toStdString();
        EXPECT_TRUE(r.reason.contains(c.reason)) << r.reason.toStdString();
        if (!c.ok) {
            EXPECT_GT(r.line, 0) << r.reason.toStdString();
        }
    }
}

TEST(SchemaValidator, AgreesWithXmllintOnWhichDocumentsAreValid)
{
    if (!QFileInfo::exists("/usr/bin/xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    QTemporaryDir dir;
    QByteArray wrongNature = readAll(docs + "ledger_valid.xml");
    wrongNature.replace("<NatFinal>D</NatFinal>", "<NatFinal>X</NatFinal>");
    QByteArray missingElement = readAll(docs + "current_valid.xml");
    missingElement.replace("<NatInicial>D</NatInicial>", "");
    const struct {
        QString document;
        QString schema;
        QString ns;
    } cases[] = {
        {docs + "ledger_valid.xml", ledgerSchema, ledgerNs},
        {docs + "ledger_invalid_amount.xml", ledgerSchema, ledgerNs},
        {docs + "current_valid.xml", currentSchema, currentNs},
        {writeFile(dir.filePath("nature.xml"), wrongNature), ledgerSchema, ledgerNs},
        {writeFile(dir.filePath("missing.xml"), missingElement), currentSchema, currentNs},
    };
    for (const auto& c : cases) {
        QProcess xmllint;
        xmllint.start("/usr/bin/xmllint", {"--noout", "--nonet", "--schema", c.schema, c.document});
        ASSERT_TRUE(xmllint.waitForFinished());
        const bool xmllintValid = xmllint.exitCode() == 0;
        EXPECT_EQ(validateAgainstSchema(c.document, c.schema, c.ns).ok, xmllintValid)
            << c.document.toStdString();
    }
}

TEST(SchemaValidator, GeneratedDocumentsAreValidInEveryEncoding)
{
    QTemporaryDir dir;
    for (const QString encoding : {"ISO-8859-1", "windows-1252", "UTF-8"}) {
        for (const auto kind :
             {tools::DocumentOptions::CurrentAccount, tools::DocumentOptions::Ledger}) {
            for (const int month : {1, 14}) {
                tools::DocumentOptions options;
                options.kind = kind;
                options.month = month;
                options.records = 30;
                options.encoding = encoding;
                const bool ledger = kind == tools::DocumentOptions::Ledger;
                const QString schema = xsd + "AUDESP_CONTAS" +
                                       (ledger ? "CONTABEIS" : "CORRENTES") +
                                       (month == 14 ? "_14" : "") + "_2014_A.XSD";
                const ValidationResult r = validateAgainstSchema(
                    writeFile(dir.filePath("g.xml"), tools::generateDocument(options)), schema,
                    ledger ? ledgerNs : currentNs);
                EXPECT_TRUE(r.ok) << encoding.toStdString() << " " << month << " "
                                  << r.reason.toStdString();
            }
        }
    }
}
