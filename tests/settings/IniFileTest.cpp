/*
 * Tests IniFile reading, saving, and locating files. Reading is case-insensitive and gives a
 * default for a missing key, section or file. Saving rewrites only the entries set, keeps the
 * file's line ends and comment lines, and appends new keys and sections. A write that fails raises
 * failures::Error with the file's path. findFileIgnoringCase and IniFile::inFolder find a file
 * whatever the letter case of its name.
 */
#include "settings/IniFile.h"

#include "failures/Errors.h"
#include "settings/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using settings::IniFile;

namespace {

// A file that cannot be opened gives an empty array, so a missing file compares equal to empty
// content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // tmp is declared before path, so the temporary folder exists when path is built inside it;
    // the file itself appears only when a test writes it.
    QString path = tmp.filePath("TEST.INI");
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // Spaces around a bracketed section name and around key and value are ignored, and a line
    // starting with ';' is a comment.
    writeBytes(path, "; comment=ignored\r\n"
                     "[Outra]\r\n"
                     "Ano=1999\r\n"
                     "\r\n"
                     "  [ keld ]  \r\n"
                     "  ANO  =  2014  \r\n"
                     "Vazio=\r\n"
                     ";Servidor=comentado\r\n"
                     "Caminho=C:\\Sistema\\Constru\xe7\xe3o\\\r\n"
                     "Ano=2020\r\n"
                     "Expr=a=b\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.value("KELD", "ano"), "2014"); // first entry of the section wins
    EXPECT_EQ(ini.value("outra", "Ano"), "1999");
    EXPECT_EQ(ini.value("Keld", "vazio", "padrão"), ""); // present but empty: not the default
    // A key that appears only in a commented-out line counts as absent and gives the default.
    EXPECT_EQ(ini.value("KELD", "Servidor", "padrão"), "padrão");
    EXPECT_EQ(ini.value("KELD", "Caminho"), QString::fromUtf8("C:\\Sistema\\Construção\\"));
    // Only the first '=' splits key from value, so "Expr=a=b" keeps "a=b".
    EXPECT_EQ(ini.value("KELD", "Expr"), "a=b");
    EXPECT_EQ(ini.value("Nenhuma", "Ano", "x"), "x");
}

TEST_F(IniFileTest, MissingFileYieldsDefaults)
{
    const IniFile ini(tmp.filePath("NADA.INI"));
    EXPECT_EQ(ini.value("KELD", "SO_Servidor", "WINDOWS"), "WINDOWS");
    EXPECT_TRUE(ini.value("KELD", "Ano").isEmpty());
}

TEST_F(IniFileTest, SaveChangesOnlyTheEntriesSet)
{
    writeBytes(path, "[PATH]\r\n"
                     "xsdoficial = C:\\Antigo\r\n"
                     "; nota\r\n"
                     "\r\n"
                     "[Outra]\r\n"
                     "Chave=1\r\n");
    IniFile ini(path);
    ini.setValue("path", "XSDOFICIAL", "C:\\Esquemas\\Versão 2");
    ini.setValue("Outra", "Nova", "2");
    ini.setValue("Terceira", "K", "v");
    ini.save();

    // The changed line keeps its original key spelling "xsdoficial" but loses the spaces around
    // '='. The new key goes at the end of its section, and the new section follows a blank line.
    // The non-ASCII character is written as a single byte.
    EXPECT_EQ(readBytes(path), QByteArray("[PATH]\r\n"
                                          "xsdoficial=C:\\Esquemas\\Vers\xe3o 2\r\n"
                                          "; nota\r\n"
                                          "\r\n"
                                          "[Outra]\r\n"
                                          "Chave=1\r\n"
                                          "Nova=2\r\n"
                                          "\r\n"
                                          "[Terceira]\r\n"
                                          "K=v\r\n"));
    EXPECT_EQ(IniFile(path).value("PATH", "XsdOficial"),
              QString::fromUtf8("C:\\Esquemas\\Versão 2"));
}

TEST_F(IniFileTest, NewKeyGoesBeforeTheBlankLinesEndingItsSection)
{
    writeBytes(path, "[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path);
    ini.setValue("a", "z", "3");
    ini.save();
    // z is inserted after x=1 and before the blank line that ends section A, not after it.
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=2\n")); // keeps LF line ends
}

TEST_F(IniFileTest, SaveCreatesAMissingFileAndReportsAFailedWrite)
{
    IniFile created(path);
    created.setValue("PATH", "XSDOFICIAL", "/xsd");
    created.save();
    // A file that did not exist is created with CRLF line ends.
    EXPECT_EQ(readBytes(path), QByteArray("[PATH]\r\nXSDOFICIAL=/xsd\r\n"));

    // TEST.INI was just created as a file, so a path beneath it cannot be written.
    IniFile unwritable(tmp.filePath("TEST.INI/SUB.INI"));
    unwritable.setValue("PATH", "XSDOFICIAL", "/xsd");
    try {
        unwritable.save();
        FAIL() << "no error";
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(),
                  "Não é possível gravar o arquivo: " + tmp.filePath("TEST.INI/SUB.INI"));
    }
}

TEST_F(IniFileTest, FindsAFileWhateverTheCaseOfItsName)
{
    writeBytes(tmp.filePath("keld.Ini"), "[KELD]\r\nAno=2014\r\n");
    // A trailing slash on the folder gives the same result. A name with no match comes back as the
    // folder joined with the name as asked.
    EXPECT_EQ(settings::findFileIgnoringCase(tmp.path(), "KELD.INI"), tmp.filePath("keld.Ini"));
    EXPECT_EQ(settings::findFileIgnoringCase(tmp.path() + "/", "KELD.INI"),
              tmp.filePath("keld.Ini"));
    EXPECT_EQ(IniFile::inFolder(tmp.path(), "KELD.INI").value("keld", "ANO"), "2014");
    EXPECT_EQ(settings::findFileIgnoringCase(tmp.path(), "AUDESP.INI"), tmp.filePath("AUDESP.INI"));
}

} // namespace
