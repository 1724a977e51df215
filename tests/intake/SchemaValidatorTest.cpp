/*
 * Tests intake::validateAgainstSchema and intake::readDocumentHeader against fixture documents and
 * schemas on disk. Most tests take the valid ledger fixture, edit it in memory, and write it to a
 * temporary file with writeFile. They then compare the validator's errors, rendered as
 * "line:column: cause" strings, with the expected list. Table-driven cases cover the Portuguese
 * causes, the cap on listed errors with the rest counted, excerpts of long lines, and unusable
 * schemas. They also cover hostile DOCTYPEs, size bounds, declared encodings and header reading
 * from a buffer. When xmllint is installed, one test runs it as a second opinion on which
 * documents are valid.
 */
#include "TempFiles.h"
#include "demo/DocumentGenerator.h"
#include "failures/Errors.h"
#include "intake/SchemaValidation.h"
#include "support/QStringPrinter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using intake::validateAgainstSchema;
using intake::ValidationResult;

namespace {

// Fixture paths hang off the QUINTARELO_FIXTURES build macro. ledgerSchema and currentSchema are
// the two schemas the fixture documents are checked against below.
const QString xsd = QStringLiteral(QUINTARELO_FIXTURES "/xsd/dadoscontabeis/");
const QString docs = QStringLiteral(QUINTARELO_FIXTURES "/docs/");
const QString ledgerSchema = xsd + "AUDESP_CONTASCONTABEIS_2014_A.XSD";
const QString currentSchema = xsd + "AUDESP_CONTASCORRENTES_2014_A.XSD";
const QString ledgerNs = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/balancete");
const QString currentNs = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/contacorrente");

// Reads a whole fixture. A missing or unreadable file throws, so a test fails loudly instead of
// comparing against empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// The valid ledger fixture with its first occurrence of one text replaced.
QByteArray ledgerWithFirst(const QByteArray& from, const QByteArray& to)
{
    QByteArray text = readAll(docs + "ledger_valid.xml");
    // Only the first occurrence is replaced, by position. A text absent from the fixture throws,
    // so a stale case cannot pass silently as the unchanged valid document.
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        throw std::runtime_error("not in the fixture: " + from.toStdString());
    return text.replace(at, from.size(), to);
}

// The valid ledger fixture with a DOCTYPE after its declaration and the year written as given.
QByteArray ledgerWith(const QByteArray& doctype, const QByteArray& year = "2014")
{
    QByteArray text = readAll(docs + "ledger_valid.xml");
    // The fixture must start with an XML declaration. Without one, indexOf gives -1 and the
    // insertion point becomes 1, inside the first tag.
    const qsizetype afterDeclaration = text.indexOf("?>") + 2;
    text.insert(afterDeclaration, "\n" + doctype);
    // Unlike ledgerWithFirst, this replaces every occurrence and does nothing when the text is
    // missing. The year may be an entity reference such as &ano;, so the DOCTYPE cases can test
    // whether anything declares it.
    text.replace("<gen:AnoExercicio>2014<", "<gen:AnoExercicio>" + year + "<");
    return text;
}

// Builds an internal DTD of nested entities. l0 is three characters and each of l1 to l9 repeats
// the previous one ten times, so expanding l9 would yield 3 × 10^9 characters. The validator is
// expected to refuse the declarations before expanding any of them.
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

// Each error as "line:column: cause", as the batch command prints them.
QStringList listed(const ValidationResult& r)
{
    QStringList out;
    for (const ui::DocumentError& e : r.errors)
        out << QStringLiteral("%1:%2: %3").arg(e.line).arg(e.column).arg(e.cause);
    return out;
}

QStringList listedOf(const QByteArray& document, const QString& schema = ledgerSchema)
{
    // The temporary folder and d.xml in it are removed when listedOf returns, after validation has
    // finished. An empty schema means only well-formedness is checked, as
    // WithoutASchemaOnlyWellFormednessCounts relies on.
    QTemporaryDir dir;
    return listed(validateAgainstSchema(writeFile(dir.filePath("d.xml"), document), schema));
}

} // namespace

// Each fixture is validated against its own schema. The error count is checked, and the result's
// path must echo the document path unchanged. On failure every error is printed, one per line,
// since QChar(10) is the newline.
TEST(SchemaValidator, FixtureDocumentsAgainstTheirSchemas)
{
    const struct {
        const char* document;
        QString schema;
        qsizetype errors;
    } cases[] = {
        {"ledger_valid.xml", ledgerSchema, 0},
        {"ledger_invalid_amount.xml", ledgerSchema, 1},
        {"current_valid.xml", currentSchema, 0},
    };
    for (const auto& c : cases) {
        const ValidationResult r = validateAgainstSchema(docs + c.document, c.schema);
        EXPECT_EQ(r.errors.size(), c.errors)
            << c.document << " " << listed(r).join(QChar(10)).toStdString();
        EXPECT_EQ(r.path, docs + c.document);
    }
}

// The parser reports a faulty value at the end of its element; the position shown is where the
// value starts, and the cause names the element.
TEST(SchemaValidator, TheWarningPointsAtTheOffendingValue)
{
    const ValidationResult r =
        validateAgainstSchema(docs + "ledger_invalid_amount.xml", ledgerSchema);
    ASSERT_EQ(r.errors.size(), 1);
    const ui::DocumentError& e = r.errors.first();
    EXPECT_EQ(e.sourceText, "      <MovimentoCredito>12,50</MovimentoCredito>");
    // Columns are 1-based. The source line has six spaces and the 18-character tag
    // <MovimentoCredito>, so the value starts at index 24, which is column 25 minus one.
    EXPECT_EQ(e.sourceText.mid(e.column - 1, 5), "12,50");
    // invalidDocumentMessage joins its parts with carriage returns: the heading, LINHA, CARACTER
    // NA POSIÇÃO, the cause and the first error's source line.
    EXPECT_EQ(intake::invalidDocumentMessage(r).toStdString(),
              "Arquivo inválido! \rLINHA:28\rCARACTER NA POSIÇÃO:25\rCAUSA DO ERRO:Elemento "
              "MovimentoCredito: caractere inválido no número; o separador decimal é o ponto\r"
              "      <MovimentoCredito>12,50</MovimentoCredito>");
}

// Chosen by the parser's codes, with names and values taken from its message; a cause that is
// not mapped keeps the parser's words.
TEST(SchemaValidator, CommonFaultsAreExplainedInPortuguese)
{
    // The content model of a ledger record, as the out-of-order cause quotes it. The Bogus case
    // expects it verbatim.
    const char* order = "(ContaContabil,EntidadeCTB,SaldoInicial,NatInicial,MovimentoDebito,"
                        "MovimentoCredito,SaldoFinal,NatFinal)";
    // from is replaced by to once, and errors is the whole expected list in order, so an extra or
    // missing error fails the case. In the last case a 9000-digit value is cut to its first 150
    // digits plus an ellipsis, and the pattern is shown as an ellipsis too.
    const struct {
        QByteArray from;
        QByteArray to;
        QStringList errors;
    } cases[] = {
        {"<NatFinal>D<",
         "<NatFinal>X<",
         {"20:17: Elemento NatFinal: o valor 'X' não está entre os valores permitidos"}},
        // A parameter that reads like a placeholder stays as written.
        {"<ContaContabil>111110100<",
         "<ContaContabil>{1}<",
         {"13:22: Elemento ContaContabil: o valor '{1}' não está no formato exigido pelo "
          "esquema ([1-8][0-9]{8})"}},
        {"<SaldoInicial>1000.00<",
         "<SaldoInicial>1000.001<",
         {"15:21: Elemento SaldoInicial: o valor '1000.001' tem 3 casas decimais; o máximo é 2"}},
        {"<SaldoInicial>1000.00<",
         "<SaldoInicial><",
         {"15:21: Elemento SaldoInicial: valor vazio onde se espera um número"}},
        {"<gen:MesExercicio>3<",
         "<gen:MesExercicio>15<",
         {"9:23: Elemento gen:MesExercicio: o valor '15' deve ser menor ou igual a 14"}},
        {"<gen:DataCriacaoXML>2014-04-10<",
         "<gen:DataCriacaoXML>2014-13-10<",
         {"8:25: Elemento gen:DataCriacaoXML: o mês da data '2014-13-10' deve estar entre 1 e "
          "12"}},
        // An unknown element, and the content it breaks, reported where the record ends.
        {"<SaldoInicial>",
         "<Bogus>1</Bogus><SaldoInicial>",
         {"15:13: Elemento 'Bogus' não previsto no esquema",
          QStringLiteral("21:24: Elemento 'Bogus' fora de ordem, repetido ou não permitido "
                         "aqui; a ordem esperada é %1")
              .arg(order)}},
        {"<SaldoInicial>1000.00</SaldoInicial>",
         "<SaldoInicial x=\"1\">1000.00</SaldoInicial>",
         {"15:26: O atributo 'x' não é permitido no elemento 'SaldoInicial'"}},
        // Not well formed: the first fault ends the reading.
        {"1000.00</SaldoInicial>",
         "1000.00</Saldoinicial>",
         {"15:29: Esperado o fechamento da tag 'SaldoInicial'"}},
        {"<SaldoInicial>1000.00<",
         "<SaldoInicial>1000.00 & 1<",
         {"15:29: caractere & fora de uma referência"}},
        {"<ContaContabil>111110100<",
         "<ContaContabil>&acc;<",
         {"13:22: referência à entidade &acc;, e só são aceitas as entidades próprias do XML "
          "(&amp; &lt; &gt; &quot; &apos;)"}},
        {"<SaldoInicial>1000.00<",
         "<SaldoInicial xsi:nil=\"true\">1000.00<",
         {"15:35: 'xsi:nil' specified for non-nillable element 'SaldoInicial'"}},
        // A long value is shown cut, never whole.
        {"<ContaContabil>111110100<",
         "<ContaContabil>" + QByteArray(9'000, '9') + "<",
         {"13:22: Elemento ContaContabil: o valor '" + QString(150, u'9') +
          "…' não está no formato exigido pelo esquema (…)"}},
    };
    // Every case starts again from the unedited fixture, so each list holds only the errors its
    // own edit causes.
    for (const auto& c : cases)
        EXPECT_EQ(listedOf(ledgerWithFirst(c.from, c.to)), c.errors) << c.to.toStdString();
}

TEST(SchemaValidator, EveryErrorIsListedUpToTheLimitAndTheRestCounted)
{
    // Seven records more than the limit, each made invalid by one NatFinal. As a result, errors
    // holds exactly kMaxListedErrors, skipped is 7, and total() equals the record count.
    tools::DocumentOptions options;
    options.records = int(ui::DocumentErrors::kMaxListedErrors) + 7;
    QByteArray document = tools::generateDocument(options);
    // Both natures become X, so every record fails whichever nature the generator wrote for it.
    document.replace("<NatFinal>D<", "<NatFinal>X<").replace("<NatFinal>C<", "<NatFinal>X<");
    QTemporaryDir dir;
    const ValidationResult r =
        validateAgainstSchema(writeFile(dir.filePath("d.xml"), document), ledgerSchema);
    ASSERT_EQ(r.errors.size(), ui::DocumentErrors::kMaxListedErrors);
    EXPECT_EQ(r.skipped, 7);
    EXPECT_EQ(r.total(), options.records);
    // In document order, each with its own line.
    for (qsizetype i = 1; i < r.errors.size(); ++i)
        ASSERT_GT(r.errors[i].line, r.errors[i - 1].line) << i;
    // The source text is the whole line, and trimmed removes the indentation of the pretty-printed
    // document.
    EXPECT_EQ(r.errors.last().sourceText.trimmed(), "<NatFinal>X</NatFinal>");
}

// A document written on one line: each error shows the part of the line around its value,
// or the end of the line when the value is near it.
TEST(SchemaValidator, OnALongLineEachErrorShowsItsOwnExcerpt)
{
    tools::DocumentOptions options;
    options.records = 40;
    options.pretty = false;
    QByteArray document = tools::generateDocument(options);
    ASSERT_EQ(document.count('\n'), 2) << "declaration and document on a line each";
    // 12 is the length of "<SaldoFinal>", so amount is where the first record's final balance
    // begins. The text up to the next '<' becomes 1,5.
    const qsizetype amount = document.indexOf("<SaldoFinal>") + 12;
    document.replace(amount, document.indexOf('<', amount) - amount, "1,5");
    // 10 is the length of "<NatFinal>", so the last record's nature letter becomes X, close to the
    // end of the line.
    const qsizetype nature = document.lastIndexOf("<NatFinal>") + 10;
    document[nature] = 'X';
    QTemporaryDir dir;
    const ValidationResult r =
        validateAgainstSchema(writeFile(dir.filePath("d.xml"), document), ledgerSchema);
    ASSERT_EQ(r.errors.size(), 2);
    const QString line = QString::fromLatin1(document.split('\n')[1]);
    for (const ui::DocumentError& e : r.errors) {
        EXPECT_EQ(e.line, 2);
        // Each excerpt is 200 characters. The first is centred, with its value at index 100. The
        // second is too near the end to centre, so it is the line's last 200 characters.
        EXPECT_EQ(e.sourceText.size(), 200);
        EXPECT_TRUE(line.contains(e.sourceText));
    }
    EXPECT_EQ(line.mid(r.errors[0].column - 1, 3), "1,5");
    EXPECT_EQ(r.errors[0].sourceText.indexOf("1,5"), 100);
    EXPECT_EQ(line.mid(r.errors[1].column - 1, 1), "X");
    EXPECT_TRUE(line.endsWith(r.errors[1].sourceText));
    EXPECT_TRUE(r.errors[1].sourceText.contains("<NatFinal>X<"));
}

// A schema that imports from a network address is refused, with the address in the cause. A
// missing file, and a document used as a schema, must both throw failures::Error. For those two
// only the heading is checked, since their causes differ.
TEST(SchemaValidator, ASchemaThatDoesNotFitTheDocumentIsAnError)
{
    QTemporaryDir dir;
    const QString remoteImport =
        writeFile(dir.filePath("remote.xsd"),
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                  "targetNamespace=\"http://www.tce.sp.gov.br/audesp/xml/balancete\">"
                  "<xs:import namespace=\"urn:x\" schemaLocation=\"http://127.0.0.1:9/x.xsd\"/>"
                  "</xs:schema>");
    try {
        validateAgainstSchema(docs + "ledger_valid.xml", remoteImport);
        // ADD_FAILURE records a failure without leaving the try, so reaching it means nothing was
        // thrown.
        ADD_FAILURE();
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(), "O arquivo de esquema " + remoteImport +
                                   " não pode ser usado!\rCAUSA DO ERRO:Referência externa "
                                   "recusada: http://127.0.0.1:9/x.xsd");
    }
    for (const QString& schema : {xsd + "MISSING.XSD", docs + "ledger_valid.xml"}) {
        try {
            validateAgainstSchema(docs + "ledger_valid.xml", schema);
            ADD_FAILURE() << schema.toStdString();
        } catch (const failures::Error& e) {
            EXPECT_TRUE(e.message().startsWith("O arquivo de esquema " + schema +
                                               " não pode ser usado!\rCAUSA DO ERRO:"))
                << e.message().toStdString();
        }
    }
}

// With an empty schema path any element names pass. Duplicate attributes, a mismatched closing tag
// and an empty file are still reported, each at its own line and column.
TEST(SchemaValidator, WithoutASchemaOnlyWellFormednessCounts)
{
    const struct {
        QByteArray bytes;
        QStringList errors;
    } cases[] = {
        {"<anything><at>all</at></anything>", {}},
        {"<a>\n<b x='1' x='2'/></a>",
         {"2:16: O atributo 'x' aparece mais de uma vez no elemento 'b'"}},
        {"<a>\n</b>", {"2:2: Esperado o fechamento da tag 'a'"}},
        {"", {"1:1: Estrutura de documento inválida"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listedOf(c.bytes, {}), c.errors) << c.bytes.toStdString();
}

// What the document names is never read: the external subset of a DOCTYPE is skipped (here
// it is not even a DTD, and it would declare the year's entity), and a DOCTYPE that declares
// entities is refused as the loader refuses it, before anything is expanded.
TEST(SchemaValidator, HostileDocumentsAreRefusedAndNothingOutsideIsRead)
{
    QTemporaryDir dir;
    // These files sit beside d.xml, so a relative SYSTEM identifier would find them if the
    // validator read external subsets.
    writeFile(dir.filePath("garbage.dtd"), "this is not a DTD at all");
    writeFile(dir.filePath("year.dtd"), "<!ENTITY ano \"2014\">");
    writeFile(dir.filePath("ano.txt"), "2014");
    const QString refused = QStringLiteral(
        "Arquivo XML recusado: o DOCTYPE declara <!ENTITY na linha 2. Os arquivos do AUDESP não "
        "declaram entidades nem atributos.");
    // The bound cases are placed at the name that passes the bound. The 101st three-character
    // "<a>" has its name at column 2 + 100 × 3 = 302. After "<a", the 101st five-character " b=''"
    // has b at 4 + 100 × 5 = 504.
    const struct {
        QByteArray bytes;
        QString schema;
        QStringList errors;
    } cases[] = {
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral SYSTEM \"garbage.dtd\">"), ledgerSchema, {}},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral SYSTEM \"year.dtd\">", "&ano;"),
         ledgerSchema,
         {"5:23: referência à entidade &ano;, e só são aceitas as entidades próprias do XML "
          "(&amp; &lt; &gt; &quot; &apos;)"}},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral [<!ENTITY acc \"100000000\">]>"),
         ledgerSchema,
         {"2:35: " + refused}},
        {ledgerWith("<!DOCTYPE BalanceteContabilGeral [<!ENTITY ano SYSTEM \"ano.txt\">]>",
                    "&ano;"),
         ledgerSchema,
         {"2:35: " + refused}},
        {billionLaughs("a", "<a>&l9;</a>"), {}, {"2:1: " + refused}},
        // Shapes whose cost would grow faster than the document stop where they pass their
        // bound, before the parser sees them.
        {QByteArray("<a>").repeated(1'000'000),
         {},
         {"1:302: mais de 100 níveis de elementos, um dentro do outro"}},
        {"<a" + QByteArray(" b=''").repeated(1'000'000) + "/>",
         ledgerSchema,
         {"1:504: o elemento a tem mais de 100 atributos"}},
    };
    // Every case overwrites the same d.xml. Only the first 200 bytes are printed on failure, since
    // some cases are megabytes long.
    for (const auto& c : cases) {
        const QString path = writeFile(dir.filePath("d.xml"), c.bytes);
        EXPECT_EQ(listed(validateAgainstSchema(path, c.schema)), c.errors)
            << c.bytes.left(200).toStdString();
    }
}

// Decoded as the declaration or the byte-order mark says, the same way the loader decodes them;
// the line shown with an error is decoded the same way.
TEST(SchemaValidator, EveryDeclaredEncodingIsRead)
{
    // converter names the encoder that writes the bytes. declared and bom vary independently,
    // covering a declaration with a mark, a declaration alone, and a mark alone.
    const struct {
        const char* converter;
        QByteArray declared; // empty: no encoding in the declaration
        QByteArray bom;
        QString sample; // characters of that encoding
    } cases[] = {
        {"UTF-16LE", "UTF-16", "\xFF\xFE", "Łódź€"},   {"UTF-16BE", "UTF-16", "\xFE\xFF", "Łódź€"},
        {"UTF-16LE", "UTF-16", "", "Łódź€"},           {"UTF-16BE", "", "\xFE\xFF", "Łódź€"},
        {"windows-1250", "windows-1250", "", "Łódź€"}, {"ISO-8859-15", "ISO-8859-15", "", "ŠŽœ€é"},
        {"UTF-8", "UTF-8", "\xEF\xBB\xBF", "Łódź€"},
    };
    // The fixture is read as Latin-1 to match its ISO-8859-1 declaration, which each case then
    // replaces or removes.
    const QString fixture = QString::fromLatin1(readAll(docs + "ledger_valid.xml"));
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.converter + std::string(" ") + c.declared.toStdString());
        // Too long for its type: the error shows the line with the sample.
        const QString value = QStringList(25, c.sample).join(' ');
        QString text = fixture;
        text.replace(" encoding=\"ISO-8859-1\"",
                     c.declared.isEmpty() ? QString() : " encoding=\"" + c.declared + "\"");
        text.replace("Balancete Isolado Conta Cont\u00e1bil", value);
        QStringEncoder encode(c.converter);
        const QByteArray bytes = encode(text);
        // Each sample must be encodable in its converter, or the case would test replacement
        // characters rather than the encoding.
        ASSERT_FALSE(encode.hasError());
        const ValidationResult r =
            validateAgainstSchema(writeFile(dir.filePath("d.xml"), c.bom + bytes), ledgerSchema);
        ASSERT_EQ(r.errors.size(), 1) << listed(r).join('\n').toStdString();
        EXPECT_EQ(r.errors[0].line, 5);
        EXPECT_EQ(r.errors[0].column, 24);
        EXPECT_EQ(r.errors[0].cause, "Elemento gen:TipoDocumento: o valor '" + value +
                                         "' tem 149 caracteres; o máximo é 100");
        EXPECT_EQ(r.errors[0].sourceText,
                  "    <gen:TipoDocumento>" + value + "</gen:TipoDocumento>");
    }

    // An encoding name the validator does not support is refused at 1:1 with the name quoted,
    // rather than read by guessing.
    QByteArray unknown = readAll(docs + "ledger_valid.xml");
    unknown.replace("ISO-8859-1", "X-UNKNOWN-1");
    EXPECT_EQ(listedOf(unknown),
              QStringList{"1:1: Arquivo XML recusado: a codificação de caracteres \"X-UNKNOWN-1\" "
                          "declarada no arquivo não é suportada ou não corresponde ao conteúdo do "
                          "arquivo."});
}

// readDocumentHeader reads any QIODevice, here a QBuffer over each case's bytes. The reference
// comes from a DOCTYPE identifier, which wins over xsi:schemaLocation, or else from the location
// half of schemaLocation, a lone location, or noNamespaceSchemaLocation. The xsi attributes count
// only when their prefix is bound to the schema-instance namespace.
TEST(SchemaValidator, TheHeaderIsReadFromTheStartOfTheDocument)
{
    const struct {
        QByteArray bytes;
        QString reference;
        QString ns;
    } cases[] = {
        {"<!DOCTYPE a SYSTEM \"AUDESP_X.XSD\"><a xmlns:xsi=\"http://www.w3.org/2001/"
         "XMLSchema-instance\" xsi:schemaLocation=\"n other.xsd\"/>",
         "AUDESP_X.XSD", ""},
        {"<!DOCTYPE a PUBLIC \"-//X//EN\" 'y.dtd'><a/>", "y.dtd", ""},
        {"<a xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "i:schemaLocation=\"urn:n   dir/f.xsd\" xmlns=\"urn:n\"/>",
         "dir/f.xsd", "urn:n"},
        {"<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"only.xsd\"/>",
         "only.xsd", ""},
        {"<a xmlns:xsi=\"urn:not-the-instance\" xsi:schemaLocation=\"n f.xsd\"/>", "", ""},
        {"<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"plain.xsd\"/>",
         "plain.xsd", ""},
        // The namespace is the document element's own, not the first one declared.
        {"<a xmlns:gen=\"urn:gen\" xmlns=\"urn:doc\"><gen:b/></a>", "", "urn:doc"},
        {"<p:a xmlns=\"urn:default\" xmlns:p=\"urn:p\"/>", "", "urn:p"},
        {"<?xml version=\"1.0\"?>\n<!-- xmlns=\"urn:comment\" -->\n<a\n  xmlns = 'urn:spaced'/>",
         "", "urn:spaced"},
        {"<a><b xmlns=\"urn:child\"/></a>", "", ""},
        // Whatever follows the document element's start tag is not read.
        {"<a xmlns=\"urn:a\"><b></c>", "", "urn:a"},
        {"<a xmlns=\"urn:a\"", "", ""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // The bytes are copied because QBuffer needs a non-const array to point at.
        QByteArray bytes = c.bytes;
        QBuffer document(&bytes);
        document.open(QIODevice::ReadOnly);
        const intake::DocumentHeader header = intake::readDocumentHeader(document);
        EXPECT_EQ(header.schemaReference, c.reference) << c.bytes.toStdString();
        EXPECT_EQ(header.documentNamespace, c.ns) << c.bytes.toStdString();
    }
}

// Skipped unless xmllint is found at /usr/bin. Each document must be judged valid by both tools or
// invalid by both, including the ledger checked against the wrong schema and two single edits.
// --nonet keeps xmllint from fetching anything over the network, and exit code 0 means valid.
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
    } cases[] = {
        {docs + "ledger_valid.xml", ledgerSchema},
        {docs + "ledger_invalid_amount.xml", ledgerSchema},
        {docs + "current_valid.xml", currentSchema},
        {docs + "ledger_valid.xml", currentSchema},
        {writeFile(dir.filePath("nature.xml"), wrongNature), ledgerSchema},
        {writeFile(dir.filePath("missing.xml"), missingElement), currentSchema},
    };
    for (const auto& c : cases) {
        QProcess xmllint;
        xmllint.start("/usr/bin/xmllint", {"--noout", "--nonet", "--schema", c.schema, c.document});
        // If xmllint does not finish in the default wait, the test stops instead of reading the
        // exit code of a process still running.
        ASSERT_TRUE(xmllint.waitForFinished());
        const bool xmllintValid = xmllint.exitCode() == 0;
        EXPECT_EQ(validateAgainstSchema(c.document, c.schema).isEmpty(), xmllintValid)
            << c.document.toStdString();
    }
}

// Twelve generated documents must validate without error: three encodings, both kinds, and months
// 1 and 14. Month 14 picks the _14 schema, so a ledger for month 14 uses
// AUDESP_CONTASCONTABEIS_14_2014_A.XSD.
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
                // Every combination overwrites the same g.xml before validating it.
                const ValidationResult r = validateAgainstSchema(
                    writeFile(dir.filePath("g.xml"), tools::generateDocument(options)), schema);
                EXPECT_TRUE(r.isEmpty()) << encoding.toStdString() << " " << month << " "
                                         << listed(r).join('\n').toStdString();
            }
        }
    }
}
