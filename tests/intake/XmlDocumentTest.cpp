/*
 * Tests for intake::XmlDocument, where every case writes bytes into a per-test temporary directory
 * and loads them as a file. The fixture turns a refused load into the failures::Error message, so
 * most expectations compare whole messages with line, column and cause. Within one test the same
 * document object is loaded again and again, so every loop also checks that each load replaces
 * what the one before it left. The tests cover declared and BOM-marked encodings, malformed input,
 * the inactive state after a failure, how element and attribute values are assembled, refusal of
 * entities and disallowed references, and how lines are counted.
 */
#include "intake/XmlDocument.h"

#include "TempFiles.h"
#include "failures/Errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using intake::XmlDocument;

namespace {

// Each test gets its own directory and a fresh XmlDocument; nothing carries over between tests.
struct XmlDocumentTest : ::testing::Test {
    QTemporaryDir dir;
    XmlDocument doc;

    // With the default name every call overwrites the same doc.xml, so successive loads in a loop
    // read only the latest bytes.
    QString file(const QByteArray& bytes, const QString& name = "doc.xml")
    {
        return writeFile(dir.filePath(name), bytes);
    }
    // The message of the error that loading raises, empty when it loads.
    QString loadError(const QByteArray& bytes)
    {
        // Only failures::Error is caught here; any other exception escapes and fails the test
        // instead of reading as a load error.
        try {
            doc.load(file(bytes));
        } catch (const failures::Error& e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST_F(XmlDocumentTest, AccentedTextArrivesUnchangedInEveryEncoding)
{
    // The letter b after an accented byte is written as \x62 because a hex escape consumes every
    // hex digit that follows it, so "\xe1b" would be a single escape.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><b>Cont\xe1\x62il</b></a>",
         QStringLiteral("Contábil")},
        {"<?xml version='1.0' encoding='windows-1252'?>\n<a><b>\x80 Cont\xe1\x62il "
         "\x93x\x94</b></a>",
         QStringLiteral("€ Contábil “x”")},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>\xe2\x82\xac "
         "Cont\xc3\xa1\x62il</b></a>",
         QStringLiteral("€ Contábil")},
        {"\xef\xbb\xbf<a><b>Cont\xc3\xa1\x62il</b></a>", QStringLiteral("Contábil")},
    };
    for (const auto& c : cases) {
        doc.load(file(c.bytes));
        // The first 45 bytes are enough to tell which encoding declaration a failing case used.
        EXPECT_EQ(doc.text(doc.documentElement().first_child()), c.text)
            << c.bytes.left(45).toStdString();
    }
}

TEST_F(XmlDocumentTest, NotWellFormedNamesLineColumnAndCause)
{
    EXPECT_EQ(loadError("<?xml version=\"1.0\"?>\n<a>\n  <b>x</c>\n</a>\n").toStdString(),
              "Arquivo XML mal formado!\rLINHA:3\rCOLUNA:9\rCAUSA DO ERRO:a marca de fim não "
              "corresponde à marca de início");
    // A refused load must not leave the document usable.
    EXPECT_FALSE(doc.isActive());

    // Columns count characters, whatever the encoding spent on them.
    const struct {
        QByteArray bytes;
        QString where;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xe9\xe9\xe9<b></a>",
         "LINHA:2\rCOLUNA:12\r"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xc3\xa9\xc3\xa9\xc3\xa9<b></a>",
         "LINHA:2\rCOLUNA:12\r"},
        {"", "LINHA:1\rCOLUNA:1\rCAUSA DO ERRO:nenhum elemento raiz encontrado"},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20), "CAUSA DO ERRO:"},
        {"<a x=\"1></a>", "CAUSA DO ERRO:"},
    };
    // Worked column: "<a>ééé<b></a>" is 3 + 3 + 3 + 2 characters before the a of "</a>", giving
    // column 12 whether each é took one byte (ISO-8859-1) or two (UTF-8). The binary and
    // unterminated-attribute cases check only that a cause is given.
    for (const auto& c : cases)
        EXPECT_TRUE(loadError(c.bytes).contains(c.where)) << loadError(c.bytes).toStdString();
}

// A failed load must also drop the tree of the earlier successful one, not leave it reachable.
TEST_F(XmlDocumentTest, ALoadFailureLeavesTheDocumentInactiveUntilTheNextLoad)
{
    doc.load(file("<a/>"));
    ASSERT_TRUE(doc.isActive());
    EXPECT_FALSE(loadError("<a>").isEmpty());
    EXPECT_FALSE(doc.isActive());
    // A null pugi node converts to false, so this checks that no root survives the failure.
    EXPECT_FALSE(doc.documentElement());
}

// An element's value is its character data, however the document writes it: texts and CDATA
// sections in order, comments and processing instructions left out, line ends as XML ends them.
TEST_F(XmlDocumentTest, AnElementsValueIsItsCharacterData)
{
    // Each child A to K writes its value in a different way; the prefixed root checks that names
    // keep their prefix.
    doc.load(file("<gen:Root xmlns:gen=\"urn:g\">\n  <A>12</A>\n  <B><![CDATA[12]]></B>\n"
                  "  <C>   </C>\n  <D><!-- c -->12</D>\n  <E/>\n  <F>1 &amp; &#233;</F>\n"
                  "  <G>1<!--x-->2<?pi x?><![CDATA[.5]]>0</G>\n  <H>a\r\nb\rc</H>\n"
                  "  <I><![CDATA[&amp;<]]></I>\n  <J><![CDATA[]]></J>\n  <K>1<L/></K>\n"
                  "</gen:Root>"));
    const pugi::xml_node root = doc.documentElement();
    EXPECT_EQ(intake::nodeName(root), "gen:Root");
    // The root holds only elements and whitespace, so it is not a text element.
    EXPECT_FALSE(intake::isTextElement(root));
    const struct {
        const char* name;
        bool text;
        QString value;
    } cases[] = {
        {"A", true, "12"},     {"B", true, "12"},    {"C", false, ""},     {"D", true, "12"},
        {"E", false, ""},      {"F", true, "1 & é"}, {"G", true, "12.50"}, {"H", true, "a\nb\nc"},
        {"I", true, "&amp;<"}, {"J", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::isTextElement(root.child(c.name)), c.text) << c.name;
        EXPECT_EQ(doc.text(root.child(c.name)), c.value) << c.name;
    }
    EXPECT_FALSE(intake::isTextElement(root.child("K")));
    try {
        doc.text(root.child("K"));
        ADD_FAILURE();
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(), "O elemento K na linha 14 contém outros elementos, e não um valor.");
    }
}

// Nothing outside the file is read, and no entity is ever expanded or kept as written: a
// document that declares one, or refers to one XML does not predefine, is refused.
TEST_F(XmlDocumentTest, EntitiesAreRefusedAndReferencesReplacedOrRefused)
{
    // Neither file may be read: the external DTD case must still refuse &ano; as undeclared, and
    // the SYSTEM entity case is refused for declaring at all.
    file("<!ENTITY ano \"2014\">\n", "ext.dtd");
    file("2014", "ano.txt");
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">\n")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toLatin1();
    laughs += "]>\n<a><b>&l9;</b></a>\n";

    const struct {
        QByteArray bytes;
        QString result; // the text of b, or the message refusing the document
    } cases[] = {
        {"<!DOCTYPE a [<!ENTITY acc \"100000000\">]><a><b>&acc;</b></a>",
         "Arquivo XML recusado: o DOCTYPE declara <!ENTITY na linha 1. Os arquivos do AUDESP não "
         "declaram entidades nem atributos."},
        {"<!DOCTYPE a [<!ENTITY ano SYSTEM \"ano.txt\">]><a><b>&ano;</b></a>",
         "Arquivo XML recusado: o DOCTYPE declara <!ENTITY na linha 1. Os arquivos do AUDESP não "
         "declaram entidades nem atributos."},
        {laughs, "Arquivo XML recusado: o DOCTYPE declara <!ENTITY na linha 3. Os arquivos do "
                 "AUDESP não declaram entidades nem atributos."},
        {"<!DOCTYPE a SYSTEM \"ext.dtd\">\n<a>\n<b>x\ny &ano;</b></a>",
         "Arquivo XML recusado!\rLINHA:4\rCOLUNA:3\rCAUSA DO ERRO:referência à entidade &ano;, e "
         "só são aceitas as entidades próprias do XML (&amp; &lt; &gt; &quot; &apos;)"},
        {"<a><b>&acc;</b></a>",
         "Arquivo XML recusado!\rLINHA:1\rCOLUNA:7\rCAUSA DO ERRO:referência à entidade &acc;, e "
         "só são aceitas as entidades próprias do XML (&amp; &lt; &gt; &quot; &apos;)"},
        // In a text nobody reads as well: the document is not read apart.
        {"<a><c>&#x1F;</c><b>1</b></a>",
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:7\rCAUSA DO ERRO:referência a um caractere "
         "não permitido em XML (&#x1F;)"},
        // A NUL reference would cut the value where it stands.
        {"<a>\n<b>9&#0;800.51</b></a>",
         "Arquivo XML mal formado!\rLINHA:2\rCOLUNA:5\rCAUSA DO ERRO:referência a um caractere "
         "não permitido em XML (&#0;)"},
        {"<a><b>&#x1F;</b></a>", "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:7\rCAUSA DO "
                                 "ERRO:referência a um caractere não permitido em XML (&#x1F;)"},
        {"<a><b>&#99999999999;</b></a>",
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:7\rCAUSA DO ERRO:referência a um caractere "
         "não permitido em XML (&#99999999999;)"},
        {"<a><b>1 & 2</b></a>",
         "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:9\rCAUSA DO ERRO:caractere & fora de uma "
         "referência"},
        {"<a><b>&#x;</b></a>", "Arquivo XML mal formado!\rLINHA:1\rCOLUNA:7\rCAUSA DO "
                               "ERRO:referência de caractere mal formada"},
        // What the document escapes is text like any other.
        {"<a><b>&amp;acc; &lt;&gt;&quot;&apos; &#233;&#xe9;&#x1F600;</b></a>",
         QString::fromUtf8("&acc; <>\"' éé\U0001F600")},
    };
    // The same document object loads every case, and only b is read when a load succeeds.
    for (const auto& c : cases) {
        QString result;
        try {
            doc.load(file(c.bytes));
            result = doc.text(doc.documentElement().child("b"));
        } catch (const failures::Error& e) {
            result = e.message();
        }
        // Columns in these messages point at the ampersand: "<a><b>" is six characters, so a
        // reference right after it is at 7, and "<a><b>1 & 2" puts the stray & at 9. The
        // out-of-range &#99999999999; is reported as a disallowed character, like &#x1F;.
        EXPECT_EQ(result, c.result) << c.bytes.left(60).toStdString();
    }
}

TEST_F(XmlDocumentTest, AttributeReferencesAreReadLikeTexts)
{
    // In x, &#50; reads as the digit 2.
    doc.load(file("<a x=\"1 &amp; &#50;\" z=\"1\r\n2\t3&#10;4\"/>"));
    const pugi::xml_node a = doc.documentElement();
    EXPECT_EQ(doc.attributeText(a.attribute("x")), "1 & 2");
    // Blanks as written become spaces; a referenced line feed stays one.
    EXPECT_EQ(doc.attributeText(a.attribute("z")), "1 2 3\n4");
    // Column 13 counts '<a x="1" y="' as twelve characters, so it points at the ampersand of &e;;
    // attribute references are refused like those in text.
    EXPECT_EQ(loadError("<a x=\"1\" y=\"&e;\"/>"),
              "Arquivo XML recusado!\rLINHA:1\rCOLUNA:13\rCAUSA DO ERRO:referência à entidade &e;, "
              "e só são aceitas as entidades próprias do XML (&amp; &lt; &gt; &quot; &apos;)");
}

TEST_F(XmlDocumentTest, LinesAreCountedAsXmlEndsThem)
{
    // Line ends of every kind, a multi-byte character and a DOCTYPE before the element.
    doc.load(file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!DOCTYPE a>\r<a>\n"
                  "<b>\xe9</b>\r\n<c\n  x=\"1\">2</c></a>"));
    const pugi::xml_node root = doc.documentElement();
    const pugi::xml_node c = root.child("c");
    EXPECT_EQ(doc.lineOf(root), 3);
    EXPECT_EQ(doc.lineOf(root.child("b")), 4);
    // The line of a text is where the text stands, here the same line as its element.
    EXPECT_EQ(doc.lineOf(intake::TextOf{root.child("b")}), 4);
    EXPECT_EQ(doc.lineOf(c), 5);
    // An attribute reports its own line, not the line where its element starts.
    EXPECT_EQ(doc.lineOf(c.attribute("x")), 6);
}
