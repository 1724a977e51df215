/*
 * Tests for the demo document generator. Each generated document is reduced by parse to its root,
 * schema location, descriptor fields and records, each record keyed by its identifying children.
 * The tests check schema validity through xmllint, balances carried from month to month, the rule
 * final = initial + debit − credit signed by nature, the reach of injected faults, and the refusal
 * of bad options. validate writes a document to a temporary file before calling xmllint.
 */
#include "demo/DocumentGenerator.h"

#include "support/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using tools::DocumentOptions;
using tools::generateDocument;

namespace {

const QString fixtures = QStringLiteral(QUINTARELO_FIXTURES);
const QString xsdFolder = fixtures + QStringLiteral("/xsd/dadoscontabeis/");
// The tests that need this program skip when it is absent.
const QString xmllint = QStringLiteral("/usr/bin/xmllint");

struct Balances {
    QString initial, natInitial, debit, credit, final, natFinal;
    bool operator==(const Balances&) const = default;
};

struct Parsed {
    QString root;
    QString schemaLocation;
    QString tipoDocumento;
    QString month;
    // order keeps duplicate keys, while records collapses them, so records.size() counts distinct
    // keys.
    std::vector<QString> order;          // record keys in document order
    std::map<QString, Balances> records; // by key: element name without "_14" and idents
};

// Reads a document the way the program sees it: records under the list element, every
// non-balance child (with its attributes) being part of the record's key.
Parsed parse(const QByteArray& document)
{
    // path holds the names from the root down to the parent of the current element: the root's
    // children sit at depth 1, the records at depth 2 and their fields at depth 3.
    Parsed p;
    QXmlStreamReader xml(document);
    QStringList path;
    QString key;
    Balances record;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.qualifiedName().toString();
            if (path.isEmpty()) {
                p.root = name;
                p.schemaLocation = xml.attributes().value("xsi:schemaLocation").toString();
            } else if (path.size() == 2 && path[1] == QLatin1String("Descritor")) {
                const QString text = xml.readElementText();
                if (name == QLatin1String("gen:TipoDocumento"))
                    p.tipoDocumento = text;
                else if (name == QLatin1String("gen:MesExercicio"))
                    p.month = text;
                continue;
            } else if (path.size() == 3) {
                QString attributes;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    attributes += QStringLiteral(" %1=%2").arg(a.qualifiedName(), a.value());
                const QString text = xml.readElementText();
                const std::map<QString, QString*> balances = {
                    {QStringLiteral("SaldoInicial"), &record.initial},
                    {QStringLiteral("NatInicial"), &record.natInitial},
                    {QStringLiteral("MovimentoDebito"), &record.debit},
                    {QStringLiteral("MovimentoCredito"), &record.credit},
                    {QStringLiteral("SaldoFinal"), &record.final},
                    {QStringLiteral("NatFinal"), &record.natFinal}};
                // Balance children fill the record. Every other child extends the key: a
                // ContaContabil child holding 111110100 adds "|ContaContabil=111110100".
                if (const auto field = balances.find(name); field != balances.end())
                    *field->second = text;
                else
                    key += QStringLiteral("|%1=%2%3").arg(name, text, attributes);
                continue;
            }
            path << name;
            if (path.size() == 3) {
                // Removing "_14" lets month-14 records match the keys of the other months.
                key = QString(name).remove(QStringLiteral("_14"));
                record = {};
            }
        } else if (xml.isEndElement()) {
            // Only record elements are stored on their end tag; a repeated key overwrites the map
            // entry but appears twice in order.
            if (path.size() == 3) {
                p.order.push_back(key);
                p.records[key] = record;
            }
            path.removeLast();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return p;
}

// Amounts as the court writes them: digits, a point, two decimals.
qint64 cents(const QString& amount)
{
    // A badly formed amount fails the expectation but still returns a number: "12.50" becomes
    // 1250.
    static const QRegularExpression format(QStringLiteral("^[0-9]+\\.[0-9]{2}$"));
    EXPECT_TRUE(format.match(amount).hasMatch()) << amount.toStdString();
    return QString(amount).remove(u'.').toLongLong();
}

// A balance signed by its nature: debit positive.
qint64 signedCents(const QString& amount, const QString& nature)
{
    EXPECT_TRUE(nature == QLatin1String("D") || nature == QLatin1String("C"));
    // Example: "10.00" with nature C gives -1000.
    return nature == QLatin1String("D") ? cents(amount) : -cents(amount);
}

void expectAddsUp(const QString& key, const Balances& b)
{
    SCOPED_TRACE(key.toStdString());
    // Example: initial 100.00 D, debit 20.00, credit 50.00 gives 10000 + 2000 − 5000 = 7000, so
    // the final must be 70.00 D; a credit of 150.00 gives −3000, that is 30.00 C.
    EXPECT_EQ(signedCents(b.final, b.natFinal),
              signedCents(b.initial, b.natInitial) + cents(b.debit) - cents(b.credit));
}

// The default of 40 records is the count the continuity tests assert.
QByteArray document(DocumentOptions::Kind kind, int month, int records = 40)
{
    DocumentOptions options;
    options.kind = kind;
    options.month = month;
    options.records = records;
    return generateDocument(options);
}

struct Validation {
    bool valid;
    std::string output;
};

Validation validate(const QString& schema, const QString& file)
{
    QProcess process;
    // Merged channels put xmllint's messages into output, which failing tests print.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
    // waitForFinished uses its default timeout; a hang throws rather than letting the test pass on
    // a false result.
    if (!process.waitForFinished())
        throw std::runtime_error("xmllint did not finish");
    // Valid means a normal exit with code 0; a crash or a nonzero code counts as rejection.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAll().toStdString()};
}

Validation validate(const QString& schema, const QByteArray& document)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("document.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        throw std::runtime_error("cannot write the document");
    // Closing flushes the bytes before xmllint reads the file; dir lives until return, so the file
    // still exists while xmllint runs.
    file.close();
    return validate(schema, file.fileName());
}

const DocumentOptions::Kind kinds[] = {DocumentOptions::Ledger, DocumentOptions::CurrentAccount};

} // namespace

// Every variant names its own schema file, and that schema accepts it, in each encoding.
TEST(DocumentGenerator, ValidatesAgainstTheSchemaItNames)
{
    if (!QFile::exists(xmllint))
        GTEST_SKIP() << "xmllint is not installed";

    struct Case {
        DocumentOptions::Kind kind;
        int month;
        const char* encoding;
        bool pretty;
    };
    // Each kind gets months 1, 13 and 14 in two encodings, plus month 5 compact in windows-1252
    // and month 6 in UTF-16: eight cases per kind.
    std::vector<Case> cases;
    for (const auto kind : kinds) {
        for (const int month : {1, 13, 14}) {
            for (const char* encoding : {"ISO-8859-1", "UTF-8"})
                cases.push_back({kind, month, encoding, true});
        }
        cases.push_back({kind, 5, "windows-1252", false});
        cases.push_back({kind, 6, "UTF-16", true});
    }

    for (const Case& c : cases) {
        const bool ledger = c.kind == DocumentOptions::Ledger;
        SCOPED_TRACE(QStringLiteral("%1 month %2 %3")
                         .arg(QLatin1String(ledger ? "ledger" : "current"))
                         .arg(c.month)
                         .arg(QLatin1String(c.encoding))
                         .toStdString());
        DocumentOptions options;
        options.kind = c.kind;
        options.month = c.month;
        options.records = 12;
        options.encoding = QString::fromLatin1(c.encoding);
        options.pretty = c.pretty;
        const QByteArray bytes = generateDocument(options);
        const Parsed parsed = parse(bytes);

        // Months 13 and 14 add a suffix to both the root and the schema name: ledger month 14
        // gives BalanceteContabilGeral_14 and AUDESP_CONTASCONTABEIS_14_2014_A.XSD.
        const QString variant = c.month > 12 ? QStringLiteral("_%1").arg(c.month) : QString();
        EXPECT_EQ(parsed.root, (ledger ? QStringLiteral("BalanceteContabilGeral")
                                       : QStringLiteral("DetalheMovimentoMensal")) +
                                   variant);
        const QString schema =
            QStringLiteral("AUDESP_%1%2_2014_A.XSD")
                .arg(QLatin1String(ledger ? "CONTASCONTABEIS" : "CONTASCORRENTES"), variant);
        // The location is a namespace followed by a file name; the leading space makes a longer
        // file name ending in the same text fail.
        EXPECT_TRUE(parsed.schemaLocation.endsWith(u' ' + schema))
            << parsed.schemaLocation.toStdString();
        EXPECT_EQ(parsed.tipoDocumento, ledger
                                            ? QStringLiteral("Balancete Isolado Conta Contábil")
                                            : QStringLiteral("Balancete Isolado Conta Corrente"));
        EXPECT_EQ(parsed.month, QString::number(c.month));
        EXPECT_EQ(parsed.records.size(), 12u);

        // The raw bytes are validated, so xmllint must decode each declared encoding itself.
        const Validation result = validate(xsdFolder + schema, bytes);
        EXPECT_TRUE(result.valid) << result.output;
    }
}

// Other engineers test validation errors against these schemas; they must catch the usual faults.
TEST(DocumentGenerator, FixtureSchemasRejectBrokenDocuments)
{
    if (!QFile::exists(xmllint))
        GTEST_SKIP() << "xmllint is not installed";

    struct Fault {
        const char* name;
        const char* pattern;
        const char* replacement;
    };
    // Each fault is a regular expression replacement applied to every match; the third one removes
    // every SaldoFinal element.
    const Fault faults[] = {
        {"decimal comma", "<MovimentoDebito>[0-9.]+<", "<MovimentoDebito>12,50<"},
        {"unknown nature", "<NatFinal>[DC]<", "<NatFinal>X<"},
        {"missing final balance", "<SaldoFinal>[0-9.]+</SaldoFinal>", ""},
        {"month 15", "<gen:MesExercicio>[0-9]+<", "<gen:MesExercicio>15<"},
    };
    for (const auto kind : kinds) {
        for (const int month : {3, 14}) {
            DocumentOptions options;
            options.kind = kind;
            options.month = month;
            options.records = 4;
            options.encoding = QStringLiteral("UTF-8");
            // The document is produced in UTF-8 so that editing it as a QString and encoding it
            // back with toUtf8 still agrees with its declared encoding.
            const QString text = QString::fromUtf8(generateDocument(options));
            // The part after the first space is the schema file name.
            const QString schema = parse(text.toUtf8()).schemaLocation.section(u' ', 1);
            for (const Fault& fault : faults) {
                SCOPED_TRACE(schema.toStdString() + ": " + fault.name);
                const QString broken = QString(text).replace(
                    QRegularExpression(QString::fromLatin1(fault.pattern)), fault.replacement);
                // This proves the pattern matched; validating an unchanged document would test
                // nothing.
                ASSERT_NE(broken, text);
                EXPECT_FALSE(validate(xsdFolder + schema, broken.toUtf8()).valid);
            }
        }
    }

    const QString docs = fixtures + QStringLiteral("/docs/");
    EXPECT_TRUE(validate(xsdFolder + QStringLiteral("AUDESP_CONTASCONTABEIS_2014_A.XSD"),
                         docs + QStringLiteral("ledger_valid.xml"))
                    .valid);
    EXPECT_TRUE(validate(xsdFolder + QStringLiteral("AUDESP_CONTASCORRENTES_2014_A.XSD"),
                         docs + QStringLiteral("current_valid.xml"))
                    .valid);
    const Validation invalid =
        validate(xsdFolder + QStringLiteral("AUDESP_CONTASCONTABEIS_2014_A.XSD"),
                 docs + QStringLiteral("ledger_invalid_amount.xml"));
    EXPECT_FALSE(invalid.valid);
    // The fixture's fault must be located by file name and line in xmllint's "file:line:" form.
    EXPECT_NE(invalid.output.find("ledger_invalid_amount.xml:28:"), std::string::npos)
        << invalid.output;
}

// Month 13 continues December and month 14 continues 13, like every other month.
TEST(DocumentGenerator, BalancesContinueFromMonthToMonth)
{
    for (const auto kind : kinds) {
        // Each month from 2 to 14 is compared with the month before it, starting from month 1.
        Parsed previous = parse(document(kind, 1));
        for (int month = 2; month <= 14; ++month) {
            SCOPED_TRACE(QStringLiteral("kind %1 month %2").arg(kind).arg(month).toStdString());
            const Parsed current = parse(document(kind, month));
            ASSERT_EQ(current.records.size(), 40u);
            // Every month has the same keys in the same order.
            EXPECT_EQ(current.order, previous.order);
            for (const auto& [key, balances] : current.records) {
                // at() throws when a key is absent from the month before, which fails the test.
                const Balances& before = previous.records.at(key);
                EXPECT_EQ(balances.initial, before.final) << key.toStdString();
                EXPECT_EQ(balances.natInitial, before.natFinal) << key.toStdString();
                expectAddsUp(key, balances);
            }
            previous = current;
        }
    }
}

TEST(DocumentGenerator, AClosingCanContinueAnEarlierMonth)
{
    DocumentOptions closing;
    closing.kind = DocumentOptions::Ledger;
    closing.month = 13;
    closing.records = 40;
    // With continues set to 3, the closing month starts from March's final balances, as the checks
    // below require.
    closing.continues = 3;
    const Parsed march = parse(document(DocumentOptions::Ledger, 3));
    for (const auto& [key, balances] : parse(tools::generateDocument(closing)).records) {
        EXPECT_EQ(balances.initial, march.records.at(key).final) << key.toStdString();
        expectAddsUp(key, balances);
    }
}

TEST(DocumentGenerator, InjectedFaultsTouchOnlyTheirRecords)
{
    for (const auto kind : kinds) {
        SCOPED_TRACE(QStringLiteral("kind %1").arg(kind).toStdString());
        const Parsed april = parse(document(kind, 4));
        const Parsed plainMay = parse(document(kind, 5));
        const Parsed june = parse(document(kind, 6));

        DocumentOptions options;
        options.kind = kind;
        options.month = 5;
        options.records = 40;
        // These are positions in record order: record 3 gets a discontinuity, record 7 is left out
        // and record 9 has its natures flipped.
        options.discontinuities = {3};
        options.missingKeys = {7};
        options.natureChanges = {9};
        const Parsed may = parse(generateDocument(options));
        // The same options must produce identical bytes.
        EXPECT_EQ(generateDocument(options), generateDocument(options));

        // Positions are looked up in the plain May document, which still holds all 40 records.
        const QString shifted = plainMay.order[3];
        const QString missing = plainMay.order[7];
        const QString flipped = plainMay.order[9];
        // 40 records minus the missing one.
        ASSERT_EQ(may.records.size(), 39u);
        EXPECT_EQ(may.records.count(missing), 0u);
        for (const auto& [key, balances] : may.records) {
            SCOPED_TRACE(key.toStdString());
            const Balances& plain = plainMay.records.at(key);
            if (key == shifted) {
                expectAddsUp(key, balances);
                // The shifted record starts 1234 cents above April's final balance, yet it still
                // adds up, keeps its plain final balance and June still continues from it.
                EXPECT_EQ(cents(balances.initial) - cents(april.records.at(key).final), 1234);
                EXPECT_EQ(balances.final, plain.final);
                EXPECT_EQ(june.records.at(key).initial, balances.final);
            } else if (key == flipped) {
                EXPECT_NE(balances.natInitial, plain.natInitial);
                EXPECT_NE(balances.natFinal, plain.natFinal);
                Balances unflipped = balances;
                unflipped.natInitial = plain.natInitial;
                unflipped.natFinal = plain.natFinal;
                // Apart from the two natures, a flipped record equals the plain one.
                EXPECT_EQ(unflipped, plain);
            } else {
                EXPECT_EQ(balances, plain);
            }
        }
    }

    DocumentOptions other;
    // A different seed must change the output under otherwise default options.
    other.seed = 2;
    EXPECT_NE(generateDocument(other), generateDocument(DocumentOptions()));
}

TEST(DocumentGenerator, RealisticDocumentsGiveEveryRecordItsOwnKey)
{
    for (const auto kind : kinds) {
        SCOPED_TRACE(QStringLiteral("kind %1").arg(kind).toStdString());
        DocumentOptions options;
        options.kind = kind;
        options.records = 20'000;
        options.realistic = true;
        const Parsed p = parse(generateDocument(options));
        // Equal sizes mean all 20,000 keys are distinct.
        EXPECT_EQ(p.records.size(), 20'000u);
        QSet<QString> accounts;
        // Records without a ContaContabil child add an empty string, which counts as a single
        // entry of the set.
        static const QRegularExpression account(QStringLiteral("\\|ContaContabil=(\\d+)"));
        for (const QString& key : p.order)
            accounts.insert(account.match(key).captured(1));
        // Ledger records spread over the whole chart, current accounts over thousands of its
        // accounts.
        EXPECT_GE(accounts.size(), 2'000) << accounts.size();
    }
}

TEST(DocumentGenerator, RefusesOptionsItCannotHonour)
{
    // Months outside 1 to 14 are refused.
    for (const int month : {0, 15}) {
        DocumentOptions options;
        options.month = month;
        EXPECT_THROW(generateDocument(options), std::invalid_argument) << month;
    }
    for (const char* encoding : {"X-NOPE", "US-ASCII"}) { // US-ASCII lacks the accents
        DocumentOptions options;
        options.encoding = QString::fromLatin1(encoding);
        EXPECT_THROW(generateDocument(options), std::invalid_argument) << encoding;
    }
}
