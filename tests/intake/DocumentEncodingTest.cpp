/*
 * Tests how intake turns raw document bytes into text. detectEncoding picks an encoding from a
 * byte order mark or the XML declaration. readDocumentText returns UTF-8 or throws a
 * failures::Error whose message gives the line and column. inspectDocumentStart scans the DOCTYPE
 * for entity and attribute-list declarations. The last test feeds DocumentReader slice by slice
 * and requires the same result as the whole-document read.
 */
#include "intake/DocumentEncoding.h"

#include "failures/Errors.h"
#include "intake/DocumentReading.h"
#include "support/QStringPrinter.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using intake::detectEncoding;
using intake::inspectDocumentStart;

namespace {

// The BOM comes only from the text itself, so cases that want a mark prepend U+FEFF explicitly.
QByteArray encoded(QStringView text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// The text of the document as both readers read it, or the message refusing it.
QString readAs(const QByteArray& bytes)
{
    // readDocumentText yields UTF-8 bytes, so both outcomes become one QString. The tables can
    // then hold either the expected text or the expected refusal message, told apart only by
    // content.
    try {
        return QString::fromUtf8(intake::readDocumentText(bytes));
    } catch (const failures::Error& e) {
        return e.message();
    }
}

} // namespace

TEST(DocumentEncoding, TheMarkOrTheDeclarationNamesTheEncoding)
{
    // Each row is a head, the expected name, the BOM length in bytes and whether the encoding is
    // usable. The name is only compared for supported rows. The BOM length is compared for every
    // row: the UTF-8 mark followed by a conflicting ISO-8859-1 declaration still expects 3.
    const struct {
        QByteArray head;
        QByteArray name;
        qsizetype bom;
        bool supported;
    } cases[] = {
        {"<a/>", "UTF-8", 0, true},
        {"<?xml version=\"1.0\"?><a/>", "UTF-8", 0, true},
        {"<?xml version='1.0' encoding='ISO-8859-15'?><a/>", "ISO-8859-15", 0, true},
        {"<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>", "windows-1250", 0,
         true},
        {"<?xml version=\"1.0\"\n  encoding = \"latin1\"?>", "ISO-8859-1", 0, true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", "UTF-8", 3, true},
        {encoded(u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16LE"), "UTF-16LE", 2,
         true},
        {encoded(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16BE"), "UTF-16BE", 0, true},
        {encoded(u"\uFEFF<a/>", "UTF-16BE"), "UTF-16BE", 2, true},
        {encoded(u"\uFEFF<?xml version=\"1.0\"?>", "UTF-32LE"), "UTF-32LE", 4, true},
        {encoded(u"<?xml version=\"1.0\" encoding=\"UTF-32\"?>", "UTF-32BE"), "UTF-32BE", 0, true},
        // Names the converters do not know, or that cannot be what the bytes are.
        {"<?xml version=\"1.0\" encoding=\"X-AUDESP\"?>", "UTF-8", 0, false},
        {"<?xml version=\"1.0\" encoding=\"\"?>", "UTF-8", 0, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-8", 0, false},
        {"<?xml version=\"1.0\" encoding=\"IBM037\"?>", "UTF-8", 0, false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "UTF-8", 3, false},
        {encoded(u"\uFEFF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "UTF-16LE"), "UTF-16LE",
         2, false},
    };
    for (const auto& c : cases) {
        // Heads with no mark still get a width and byte order: the UTF-16BE and UTF-32BE rows
        // expect their names with bomLength 0. A declared UTF-16 over single-byte text, or a
        // declared single-byte page after a UTF-16LE mark, is unsupported.
        const intake::DocumentEncoding e = detectEncoding(c.head);
        EXPECT_EQ(e.supported, c.supported) << c.head.toStdString();
        if (c.supported) {
            EXPECT_EQ(e.name, c.name) << c.head.toStdString();
        }
        EXPECT_EQ(e.bomLength, c.bom) << c.head.toStdString();
    }
}

TEST(DocumentEncoding, EveryEncodingReadsTheSameText)
{
    // Łódź can be written in windows-1250 and ISO-8859-2, and the euro sign with Ação in
    // ISO-8859-15 and windows-1252. Each text is paired only with the pages that hold its
    // characters.
    const QString text = QStringLiteral("<a><b>Łódź</b></a>\n");
    const QString euro = QStringLiteral("<a><b>€ Ação</b></a>\n");
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n" + encoded(text, "windows-1250"),
         text},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n" + encoded(text, "ISO-8859-2"), text},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n" + encoded(euro, "ISO-8859-15"), euro},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + encoded(euro, "windows-1252"),
         euro},
        {text.toUtf8(), text},
        {"\xEF\xBB\xBF" + text.toUtf8(), text},
        {encoded(u'\uFEFF' + text, "UTF-16LE"), text},
        {encoded(u'\uFEFF' + text, "UTF-16BE"), text},
        {encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + text, "UTF-16LE"),
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + text},
        {encoded(u'\uFEFF' + text, "UTF-32BE"), text},
    };
    for (const auto& c : cases) {
        const QString read = readAs(c.bytes);
        // endsWith lets a declaration stay at the start of the read text while the body must match
        // to the end. This is why the UTF-16LE row without a mark expects its declaration back.
        EXPECT_TRUE(read.endsWith(c.text)) << read.toStdString();
        // The byte order mark must be consumed, not handed on as a U+FEFF character.
        EXPECT_FALSE(read.startsWith(QChar(0xFEFF)));
    }
}

TEST(DocumentEncoding, BytesAndCharactersXmlDoesNotAllowAreRefusedWithTheirPlace)
{
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"<a>\n<b>1\xC3</b></a>",
         "Arquivo XML mal formado!\rLINHA:2\rCOLUNA:5\rCAUSA DO ERRO:sequência de bytes inválida "
         "em UTF-8"},
        {"<a>\r\n\r\n<b>\xED\xA0\x80</b></a>", // an encoded surrogate
         "Arquivo XML mal formado!\rLINHA:3\rCOLUNA:4\rCAUSA DO ERRO:sequência de bytes inválida "
         "em UTF-8"},
        {"<a>\xC0\xAF</a>", // overlong
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:4\rCAUSA DO ERRO:sequência de bytes inválida "
         "em UTF-8"},
        {QByteArray("<a><b>9\x00"
                    "800.51</b></a>",
                    22),
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:8\rCAUSA DO ERRO:caractere não permitido em "
         "XML (U+0000)"},
        {"<a>\r<b>\x01</b></a>",
         "Arquivo XML mal formado!\rLINHA:2\rCOLUNA:4\rCAUSA DO ERRO:caractere não permitido em "
         "XML (U+0001)"},
        {"<a>\r<b/>\n<c>\r\n<d>\x01</d></c></a>",
         "Arquivo XML mal formado!\rLINHA:4\rCOLUNA:4\rCAUSA DO ERRO:caractere não permitido em "
         "XML (U+0001)"},
        {"<a>\xEF\xBF\xBF</a>",
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:4\rCAUSA DO ERRO:caractere não permitido em "
         "XML (U+FFFF)"},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>A\xE7\xE3o</a>",
         "Arquivo XML mal formado!\rLINHA:2\rCOLUNA:5\rCAUSA DO ERRO:sequência de bytes inválida "
         "para a codificação do arquivo"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\x1B</a>",
         "Arquivo XML mal formado!\rLINHA:2\rCOLUNA:4\rCAUSA DO ERRO:caractere não permitido em "
         "XML (U+001B)"},
        {"<?xml version=\"1.0\" encoding=\"X-AUDESP\"?><a/>",
         "Arquivo XML recusado: a codificação de caracteres \"X-AUDESP\" declarada no arquivo não "
         "é suportada ou não corresponde ao conteúdo do arquivo."},
    };
    // The NUL row passes its length, 22, so the bytes after \x00 stay in the array. Column 8 is
    // the NUL, after the seven characters of '<a><b>9'.
    for (const auto& c : cases)
        EXPECT_EQ(readAs(c.bytes), c.message) << c.bytes.toStdString();

    // Long ASCII runs are checked eight bytes at a time: a fault in the middle of one is found.
    for (int at = 0; at < 17; ++at) {
        // Twenty-four x's between the tags, with \x02 moved through offsets 0 to 16, puts the
        // fault at every position across several eight-byte spans. The expected column is 4 + at
        // because '<a>' fills columns 1 to 3.
        QByteArray bytes = "<a>" + QByteArray(24, 'x') + "</a>";
        bytes[3 + at] = '\x02';
        EXPECT_EQ(readAs(bytes),
                  QStringLiteral("Arquivo XML mal formado!\rLINHA:1\rCOLUNA:%1\rCAUSA DO "
                                 "ERRO:caractere não permitido em XML (U+0002)")
                      .arg(4 + at));
    }
}

TEST(DocumentEncoding, DeclarationsOfEntitiesOrAttributeDefaultsAreRefused)
{
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">\n")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toLatin1();
    laughs += "]>\n<a>&l9;</a>\n";
    // Replacing each '--' by '- ' keeps the length at 100000 but leaves no double hyphen, which a
    // comment body may not contain.
    const QByteArray longComment = "<!--" + QByteArray(100'000, '-').replace("--", "- ") + "-->";

    const struct {
        QByteArray bytes;
        QString keyword; // empty: accepted
        qint64 line;
    } cases[] = {
        {"<!DOCTYPE a [<!ENTITY acc \"100000000\">]><a>&acc;</a>", "ENTITY", 1},
        {laughs, "ENTITY", 3},
        {"<!DOCTYPE a [\r\n<!ENTITY % p SYSTEM \"p.dtd\">]><a/>", "ENTITY", 2},
        {"<!DOCTYPE a [<!ELEMENT a ANY>\n<!ATTLIST a x CDATA \"1\">]><a/>", "ATTLIST", 2},
        {"<!-- c -->\n<?pi x?>\n" + longComment +
             "\n<!DOCTYPE a [<!-- > ] --><?p ]>?>\n"
             "<!ELEMENT a (#PCDATA)><!NOTATION n SYSTEM "
             "\"x>]\">\n<!ENTITY x \"y\">]><a/>",
         "ENTITY", 6},
        {encoded(u"\uFEFF<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "UTF-16LE"), "ENTITY", 1},
        // Nothing declared: accepted.
        {"<!DOCTYPE a SYSTEM \"AUDESP_CONTASCONTABEIS_2014_A.XSD\"><a/>", "", 0},
        {"<!DOCTYPE a PUBLIC \"-//X//EN\" \"a.dtd\" [<!ELEMENT a ANY><!-- <!ENTITY x 'y'> -->]>"
         "<a/>",
         "", 0},
        {"<a><!-- <!DOCTYPE b [<!ENTITY x 'y'>]> --></a>", "", 0},
        {longComment + "<a/>", "", 0},
        {"<!DOCTYPE a [<!ENT", "", 0}, // cut short: the parsers say so
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const intake::DocumentStart start = inspectDocumentStart(c.bytes);
        EXPECT_EQ(start.refusedDeclaration, c.keyword) << c.bytes.left(80).toStdString();
        EXPECT_EQ(start.declarationLine, c.line) << c.bytes.left(80).toStdString();
    }

    // refusalOf words the refusal from the keyword and line found. For cases[6], the DOCTYPE with
    // only an external SYSTEM reference, it gives an empty string.
    EXPECT_EQ(intake::refusalOf(inspectDocumentStart(cases[0].bytes)),
              "Arquivo XML recusado: o DOCTYPE declara <!ENTITY na linha 1. Os arquivos do AUDESP "
              "não declaram entidades nem atributos.");
    EXPECT_EQ(intake::refusalOf(inspectDocumentStart(cases[3].bytes)),
              "Arquivo XML recusado: o DOCTYPE declara <!ATTLIST na linha 2. Os arquivos do "
              "AUDESP não declaram entidades nem atributos.");
    EXPECT_EQ(intake::refusalOf(inspectDocumentStart(cases[6].bytes)), "");
}

// Depth, attribute counts and value lengths far beyond any AUDESP document are refused while
// the document is read, at the place they pass the bound, without repeating what is too long.
TEST(DocumentReading, HostileShapesAreRefusedWhereTheyPassTheirBound)
{
    // A million tags are refused at column 302, the name of the 101st tag, since the first 100
    // fill columns 1 to 300. The 101st attribute, x100, has its name at column 694: '<a' takes 2
    // columns, x0 to x9 six each and x10 to x99 seven each.
    const QByteArray tooDeep = QByteArray("<a>").repeated(1'000'000);
    QByteArray manyAttributes = "<a";
    for (int i = 0; i < 1'000'000; ++i)
        manyAttributes += " x" + QByteArray::number(i) + "=''";
    const QByteArray longText = "<a>\n<b>" + QByteArray(100'000, 'v') + "</b></a>";
    const QByteArray longUtf8 = "<a>" + QString(10'001, QChar(0x00E7)).toUtf8() + "</a>";
    const QByteArray longValue = "<a x=\"" + QByteArray(100'000, 'v') + "\"/>";
    const QByteArray longName = "<" + QByteArray(100'000, 'n') + "/>";
    const QByteArray longCdata =
        "<a><![CDATA[" + QByteArray(5'000, 'v') + "]]>" + QByteArray(5'001, 'v') + "</a>";
    const QString refused = "Arquivo XML recusado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3";
    const struct {
        QByteArray bytes;
        QString result; // the refusal; empty when read
    } cases[] = {
        {tooDeep, refused.arg(1).arg(302).arg("mais de 100 níveis de elementos, um dentro do "
                                              "outro")},
        {manyAttributes, refused.arg(1).arg(694).arg("o elemento a tem mais de 100 atributos")},
        {longText, refused.arg(2).arg(10'004).arg("um texto com mais de 10000 caracteres no "
                                                  "elemento b")},
        {longUtf8, refused.arg(1).arg(10'004).arg("um texto com mais de 10000 caracteres no "
                                                  "elemento a")},
        {longValue, refused.arg(1).arg(10'007).arg("um valor de atributo com mais de 10000 "
                                                   "caracteres no elemento a")},
        {longName, refused.arg(1).arg(10'002).arg("um nome com mais de 10000 caracteres")},
        {longCdata, refused.arg(1).arg(10'016).arg("um texto com mais de 10000 caracteres no "
                                                   "elemento a")},
        // At the bounds, and what is not bounded.
        {QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100), ""},
        {manyAttributes.left(manyAttributes.indexOf(" x100=")) + "/>", ""},
        {"<a>" + QByteArray(10'000, 'v') + "</a><!--" + QByteArray(100'000, 'c') + "-->", ""},
    };
    for (const auto& c : cases) {
        const QString result = readAs(c.bytes);
        if (c.result.isEmpty()) {
            // An accepted document must come back with as many characters as its bytes decode to,
            // so nothing was cut. This holds at the bounds: 100 levels, 100 attributes, 10000
            // characters, and a 100000-character comment.
            EXPECT_EQ(result.size(), QString::fromUtf8(c.bytes).size());
            continue;
        }
        EXPECT_EQ(result, c.result) << c.bytes.left(60).toStdString();
    }
}

// The loader's parser would let these pass where the validator's does not, and the walk would
// read only the first of two document elements: both readers refuse them as they read.
TEST(DocumentReading, WhatIsNotXmlIsRefusedByBothReaders)
{
    const QString malformed = "Arquivo XML mal formado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3";
    const struct {
        QByteArray bytes;
        QString result; // empty: read
    } cases[] = {
        {"<a/>\n<a/>", malformed.arg(2).arg(2).arg("um segundo elemento raiz")},
        {"<a></a>\nx", malformed.arg(2).arg(1).arg("texto fora do elemento raiz")},
        {"x<a/>", malformed.arg(1).arg(1).arg("texto fora do elemento raiz")},
        {"<a/><![CDATA[x]]>", malformed.arg(1).arg(7).arg("seção CDATA fora do elemento raiz")},
        {"<a><!DOCTYPE a></a>", malformed.arg(1).arg(6).arg("declaração fora do lugar do DOCTYPE")},
        {"<a x='1<2'/>", malformed.arg(1).arg(8).arg("o caractere < num valor de atributo")},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>",
         malformed.arg(1).arg(37).arg("declaração XML mal formada")},
        {"<?xml encd=\"UTF-8\"?><a/>", malformed.arg(1).arg(20).arg("declaração XML mal formada")},
        {" <?xml version=\"1.0\"?><a/>",
         malformed.arg(1).arg(7).arg("declaração XML fora do início do arquivo")},
        // What XML allows around the document element.
        {"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<!-- c -->\n"
         "<!DOCTYPE a [<!ELEMENT a ANY>]>\n<?xml-stylesheet href='x'?><a/>\n<!-- c --><?p?>\n",
         ""},
    };
    for (const auto& c : cases) {
        const QString result = readAs(c.bytes);
        // A row expecting acceptance only requires that the result is not a refusal, since every
        // refusal starts with 'Arquivo'. Any read text is turned into an empty QString to compare
        // equal.
        EXPECT_EQ(c.result.isEmpty() && !result.startsWith("Arquivo") ? QString() : result,
                  c.result)
            << c.bytes.toStdString();
    }
}

// The validator reads a document in chunks and the loader whole: both get the same text and
// the same fault at the same place, however the chunks fall.
TEST(DocumentReading, ChunksReadAsTheWholeReads)
{
    // The text mixes \r\n, \r and \n breaks, a character that takes four UTF-8 bytes or a UTF-16
    // surrogate pair, and ']]]]>' closing a CDATA section. Small chunks therefore split each of
    // these.
    const QString text = QStringLiteral("<a>\r\n<b x='Ł\r\n1'>Ação 😀</b>\r<c><![CDATA[]]]]></c>\n"
                                        "</a>");
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"%1\"?>\n";
    const auto in = [&](const char* encoding, const QString& body) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(QString::fromLatin1(decl).arg(QLatin1String(encoding)) + body));
    };
    // The ISO-8859-2 document drops the emoji, which that page cannot hold. The last four
    // documents each carry a fault, and the final one has 101 nested elements past the depth bound
    // and never ends.
    const QByteArray documents[] = {
        text.toUtf8(),
        "\xEF\xBB\xBF" + text.toUtf8(),
        in("UTF-16", text),
        in("UTF-32", text),
        in("ISO-8859-2", QString(text).remove(QStringLiteral("😀"))),
        text.toUtf8().replace("Ação", "A\xC3\xA7\xC3"), // a sequence cut short
        text.toUtf8().replace("1'", "\x01'"),
        in("windows-1252", QStringLiteral("<a>\n x\u0081</a>")), // a byte the page lacks
        "<a>" + QByteArray("<b>").repeated(101),
    };
    for (const QByteArray& bytes : documents) {
        const QString whole = readAs(bytes);
        for (const qsizetype chunk : {1, 2, 3, 5, 64}) {
            // Each reader gets the encoding found by inspecting the whole bytes. The last flag is
            // true only for the slice that reaches the end, and the text read is appended to read
            // across calls.
            intake::DocumentReader reader(intake::inspectDocumentStart(bytes).encoding);
            QByteArray read;
            bool ok = true;
            for (qsizetype at = 0; ok && at < bytes.size(); at += chunk)
                ok = reader.read(QByteArrayView(bytes).sliced(at, qMin(chunk, bytes.size() - at)),
                                 at + chunk >= bytes.size(), read);
            EXPECT_EQ(ok ? QString::fromUtf8(read) : reader.fault()->message(), whole)
                << chunk << " " << bytes.toHex().left(80).toStdString();
            if (!ok)
                EXPECT_TRUE(whole.endsWith(reader.fault()->cause));
        }
    }
}
