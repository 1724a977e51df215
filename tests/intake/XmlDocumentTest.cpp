#include "intake/XmlDocument.h"

#include "TempFiles.h"
#include "ui/Errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using intake::XmlDocument;

namespace {

struct XmlDocumentTest : ::testing::Test {
    QTemporaryDir dir;
    XmlDocument doc;

    QString file(const QByteArray& bytes, const QString& name = "doc.xml")
    {
        return writeFile(dir.filePath(name), bytes);
    }
    // The message of the error that loading raises, empty when it loads.
    QString loadError(const QByteArray& bytes)
    {
        try {
            doc.load(file(bytes));
        } catch (const ui::Error& e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST_F(XmlDocumentTest, AccentedTextArrivesUnchangedInEveryEncoding)
{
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
        EXPECT_EQ(intake::elementText(doc.documentElement().first_child()), c.text)
            << c.bytes.left(45).toStdString();
    }
}

TEST_F(XmlDocumentTest, NotWellFormedNamesLineColumnAndCause)
{
    EXPECT_EQ(loadError("<?xml version=\"1.0\"?>\n<a>\n  <b>x</c>\n</a>\n").toStdString(),
              "Arquivo XML mal formado!\rLINHA:3\rCOLUNA:9\rCAUSA DO ERRO:Start-end tags mismatch");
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
        {"", "LINHA:1\rCOLUNA:1\rCAUSA DO ERRO:No document element found"},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20), "CAUSA DO ERRO:"},
        {"<a x=\"1></a>", "CAUSA DO ERRO:"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(loadError(c.bytes).contains(c.where)) << loadError(c.bytes).toStdString();
}

TEST_F(XmlDocumentTest, ALoadFailureLeavesTheDocumentInactiveUntilTheNextLoad)
{
    doc.load(file("<a/>"));
    ASSERT_TRUE(doc.isActive());
    EXPECT_FALSE(loadError("<a>").isEmpty());
    EXPECT_FALSE(doc.isActive());
    EXPECT_FALSE(doc.documentElement());
}

TEST_F(XmlDocumentTest, TextElementsAndNamesAsWritten)
{
    doc.load(file("<gen:Root xmlns:gen=\"urn:g\">\n  <A>12</A>\n  <B><![CDATA[12]]></B>\n"
                  "  <C>   </C>\n  <D><!-- c -->12</D>\n  <E/>\n  <F>1 &amp; &#233;</F>\n"
                  "</gen:Root>"));
    const pugi::xml_node root = doc.documentElement();
    EXPECT_EQ(intake::nodeName(root), "gen:Root");
    EXPECT_FALSE(intake::isTextElement(root));
    const struct {
        const char* name;
        bool text;
    } cases[] = {{"A", true}, {"B", false}, {"C", false}, {"D", false}, {"E", false}, {"F", true}};
    for (const auto& c : cases)
        EXPECT_EQ(intake::isTextElement(root.child(c.name)), c.text) << c.name;
    EXPECT_EQ(intake::elementText(root.child("F")), QStringLiteral("1 & é"));
    EXPECT_THROW(intake::elementText(root.child("E")), ui::Error);
}

// A DOCTYPE can name files or declare entities: none is read or expanded, and a declared entity
// stays in the text as written.
TEST_F(XmlDocumentTest, NothingOutsideTheFileIsReadAndNoEntityIsExpanded)
{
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
        QString text;
    } cases[] = {
        {"<!DOCTYPE a SYSTEM \"ext.dtd\"><a><b>&ano;</b></a>", "&ano;"},
        {"<!DOCTYPE a [<!ENTITY ano SYSTEM \"ano.txt\">]><a><b>&ano;</b></a>", "&ano;"},
        {laughs, "&l9;"},
    };
    for (const auto& c : cases) {
        doc.load(file(c.bytes));
        EXPECT_EQ(intake::elementText(doc.documentElement().child("b")), c.text);
    }
}
