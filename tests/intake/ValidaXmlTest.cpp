#include "IntakeFixture.h"
#include "intake/SchemaValidation.h"
#include "settings/IniFile.h"
#include "ui/Errors.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace {

const QString docs = QStringLiteral(QUINTARELO_FIXTURES "/docs/");
const QString question =
    QStringLiteral("Deseja efetuar a validação do arquivo?\rEste processo pode ser demorado!!!!");

QByteArray fixture(const QString& name)
{
    QFile f(docs + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return f.readAll();
}

// A document of the fixtures, written in UTF-16 with a byte-order mark.
QByteArray utf16(const QByteArray& latin1)
{
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(QString::fromLatin1(latin1).replace("ISO-8859-1", "UTF-16"));
}

// A document whose only content is a reference to a schema.
QByteArray referencing(const QString& location)
{
    return "<BalanceteContabilGeral xmlns=\"http://www.tce.sp.gov.br/audesp/xml/balancete\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.tce.sp.gov.br/audesp/xml/balancete " +
           location.toUtf8() + "\"/>";
}

struct ValidaXml : IntakeFixture {
    void TearDown() override
    {
        setXsdFolder(installation.xsdFolder);
        IntakeFixture::TearDown();
    }
    QString audespIni() const { return installation.programFolder + "AUDESP.INI"; }
    void setXsdFolder(const QString& folder)
    {
        settings::IniFile ini(audespIni());
        ini.setValue("PATH", "XSDOFICIAL", folder);
        ini.save();
    }
    QString xsdFile(const QString& name) const
    {
        return installation.xsdFolder + "/dadoscontabeis/" + name;
    }
};

} // namespace

TEST_F(ValidaXml, AMissingFileIsRefused)
{
    EXPECT_FALSE(intake->Valida_xml(dir.filePath("nothing.xml")));
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    EXPECT_EQ(seams.dialogs.shown[0].text, "Arquivo Xml não Encontrado!");
    EXPECT_EQ(seams.dialogs.shown[0].caption, "Atenção");
    EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Warning);
}

TEST_F(ValidaXml, AValidDocumentPassesWhenThePersonAgrees)
{
    seams.dialogs.answers = {ui::Answer::Yes};
    EXPECT_TRUE(intake->Valida_xml(file(fixture("ledger_valid.xml"))));
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    const ui::UserDialogs::Message& asked = seams.dialogs.shown[0];
    EXPECT_EQ(asked.text, question);
    EXPECT_EQ(asked.caption, "Atenção");
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked.defaultButton, ui::Answer::No);
    EXPECT_EQ(seams.waits.texts, QStringList({"Carregando Arquivo...", "Validando..."}));
    EXPECT_EQ(seams.waits.open, 0);
    EXPECT_TRUE(intake->XMLDoc.isActive());
}

TEST_F(ValidaXml, AnInvalidDocumentIsShownWithItsFirstErrorAndEveryErrorBesideIt)
{
    QByteArray twoFaults = fixture("ledger_invalid_amount.xml");
    twoFaults.replace("<NatFinal>C</NatFinal>", "<NatFinal>X</NatFinal>");
    const QString path = file(twoFaults);
    seams.dialogs.answers = {ui::Answer::Yes};
    EXPECT_FALSE(intake->Valida_xml(path));
    ASSERT_EQ(seams.dialogs.shown.size(), 2u);
    const ui::UserDialogs::Message& shown = seams.dialogs.shown[1];
    EXPECT_EQ(shown.text.toStdString(),
              "Arquivo inválido! \rLINHA:28\rCARACTER NA POSIÇÃO:25\rCAUSA DO ERRO:Elemento "
              "MovimentoCredito: caractere inválido no número; o separador decimal é o ponto\r"
              "      <MovimentoCredito>12,50</MovimentoCredito>");
    EXPECT_EQ(shown.caption, "Atenção");
    EXPECT_EQ(shown.icon, ui::Icon::Warning);
    EXPECT_TRUE(shown.systemModal);
    ASSERT_TRUE(shown.details);
    EXPECT_EQ(shown.details->path, path);
    ASSERT_EQ(shown.details->errors.size(), 2);
    EXPECT_EQ(shown.details->errors[1].line, 30);
    EXPECT_EQ(shown.details->errors[1].cause,
              "Elemento NatFinal: o valor 'X' não está entre os valores permitidos");
    EXPECT_EQ(shown.details->errors[1].sourceText, "      <NatFinal>X</NatFinal>");
}

// The batch command's validation reads the document as it goes: nothing is loaded for a walk,
// and a document that is not well formed is invalid at its fault rather than an error.
TEST_F(ValidaXml, ValidatingWithoutLoadingListsWhatTheParserFinds)
{
    const struct {
        QByteArray bytes;
        bool valid;
        QString first; // the warning's text, when invalid
    } cases[] = {
        {fixture("ledger_valid.xml"), true, ""},
        {utf16(fixture("ledger_valid.xml")), true, ""},
        {QByteArray(fixture("ledger_valid.xml")).replace("</SaldoFinal>", "</SaldoFinaI>"), false,
         "Arquivo inválido! \rLINHA:19\rCARACTER NA POSIÇÃO:27\rCAUSA DO ERRO:Esperado o "
         "fechamento da tag 'SaldoFinal'\r      <SaldoFinal>1150.00</SaldoFinaI>"},
    };
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        seams.dialogs.answers = {ui::Answer::Yes};
        EXPECT_EQ(intake->validateWithoutLoading(file(c.bytes)), c.valid);
        EXPECT_FALSE(intake->XMLDoc.isActive());
        if (!c.first.isEmpty()) {
            ASSERT_EQ(seams.dialogs.shown.size(), 2u);
            EXPECT_EQ(seams.dialogs.shown[1].text, c.first);
        }
    }
}

// No parse by the validator, yet the document is loaded for the walk.
TEST_F(ValidaXml, AnsweringNoSkipsValidation)
{
    EXPECT_TRUE(intake->Valida_xml(file(fixture("ledger_invalid_amount.xml"))));
    EXPECT_EQ(seams.dialogs.texts(), QStringList({question}));
    EXPECT_EQ(seams.waits.texts, QStringList({"Carregando Arquivo..."}));
    EXPECT_TRUE(intake->XMLDoc.isActive());
}

TEST_F(ValidaXml, TheSamePathIsParsedOnlyOnce)
{
    const QString path = file(fixture("ledger_valid.xml"));
    ASSERT_TRUE(intake->Valida_xml(path));
    QByteArray changed = fixture("ledger_valid.xml");
    changed.replace("<gen:MesExercicio>3<", "<gen:MesExercicio>4<");
    file(changed);
    ASSERT_TRUE(intake->Valida_xml(path));
    intake->carregar(path, 2);
    EXPECT_EQ(intake->MES_XML, "3");
}

TEST_F(ValidaXml, SchemaFileForAReferenceWithoutAsking)
{
    const QString local = file("x", "AUDESP_CONTASCONTABEIS_2014_A.XSD");
    const QString folder = installation.xsdFolder;
    const struct {
        QString reference;
        QString expected;
    } cases[] = {
        {"AUDESP_CONTASCORRENTES_14_2014_A.XSD",
         folder + "/dadoscontabeis/AUDESP_CONTASCORRENTES_14_2014_A.XSD"},
        {"http://x/audesp_contascorrentes_13_2011_a.xsd",
         folder + "/dadoscontabeis/AUDESP_CONTASCORRENTES_13_2014_A.XSD"},
        {"AUDESP_CONTASCONTABEIS_2014_A.XSD",
         folder + "/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD"},
        {"AUDESP_CADASTROSCONTABEIS_CONTASCORRENTES",
         folder + "/cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"},
        {"AUDESP_LOA_ATUALIZACAO_2014_A.XSD",
         folder + "/pecasplanejamento/AUDESP_LOA_ATUALIZACAO_2014_A.XSD"},
        {local, local},
        {"schema.xsd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intake::schemaFileFor(c.reference, folder, *dm), c.expected)
            << c.reference.toStdString();
}

TEST_F(ValidaXml, AReferenceThatFindsNoFileAsksWhereTheSchemaIs)
{
    const QString empty = dir.filePath("xsd");
    ASSERT_TRUE(QDir().mkpath(empty));
    setXsdFolder(empty);
    const struct {
        QString reference;
        QString prompt;
        QString chosen;
        bool valid;
    } cases[] = {
        // Not in the XSD folder: the built path is named; a cancelled dialog adds no schema.
        {"AUDESP_CONTASCONTABEIS_2014_A.XSD",
         empty + "/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD", "", true},
        // No kind word: the reference itself is named; the chosen schema is used.
        {"mine.xsd", "mine.xsd", xsdFile("AUDESP_CONTASCONTABEIS_2014_A.XSD"), false},
    };
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        seams.dialogs.files.clear();
        if (!c.chosen.isEmpty())
            seams.dialogs.files.push_back(c.chosen);
        seams.dialogs.answers = {ui::Answer::Yes};
        // The bare element lacks its content: only a schema finds that.
        EXPECT_EQ(intake->Valida_xml(file(referencing(c.reference), c.reference + ".xml")), c.valid)
            << c.reference.toStdString();
        ASSERT_GE(seams.dialogs.shown.size(), 2u);
        EXPECT_EQ(seams.dialogs.shown[0].text, "Localize o arquivo " + c.prompt);
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Warning);
        EXPECT_EQ(seams.dialogs.fileFilters.last(), "*.XSD");
    }
    EXPECT_EQ(seams.dialogs.fileDialogs, 2);
}

TEST_F(ValidaXml, ASchemaOfAnotherNamespaceIsAnError)
{
    const QString path = file(referencing("AUDESP_CONTASCORRENTES_2014_A.XSD"));
    try {
        intake->Valida_xml(path);
        ADD_FAILURE();
    } catch (const ui::Error& e) {
        EXPECT_TRUE(e.message().contains(
            "é do namespace \"http://www.tce.sp.gov.br/audesp/xml/contacorrente\", e não do "
            "namespace \"http://www.tce.sp.gov.br/audesp/xml/balancete\" do documento!"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(seams.dialogs.shown.empty()); // before the question
}

TEST_F(ValidaXml, ADocumentNotWellFormedIsAnErrorAndTheWaitWindowCloses)
{
    EXPECT_THROW(intake->Valida_xml(file("<a>\n<b></a>")), ui::Error);
    EXPECT_EQ(seams.waits.open, 0);
    EXPECT_FALSE(intake->XMLDoc.isActive());
}

TEST_F(ValidaXml, TheXsdFolderComesFromAudespIniOrIsAskedFor)
{
    const QString original = settings::IniFile(audespIni()).value("PATH", "XSDOFICIAL");
    EXPECT_EQ(intake->RETORNA_CAMINHO_AUDESP(), original);
    EXPECT_TRUE(seams.dialogs.shown.empty());

    setXsdFolder(dir.filePath("gone"));
    EXPECT_EQ(intake->RETORNA_CAMINHO_AUDESP(), ""); // cancelled
    seams.dialogs.folders = {original};
    EXPECT_EQ(intake->RETORNA_CAMINHO_AUDESP(), original);
    EXPECT_EQ(seams.dialogs.texts(),
              QStringList(2, "Indique a pasta onde estão informados os arquivos XSD!"));
    EXPECT_EQ(seams.dialogs.folderDialogs, 2);
    EXPECT_EQ(settings::IniFile(audespIni()).value("PATH", "XSDOFICIAL"), original);

    ASSERT_TRUE(QFile::rename(audespIni(), audespIni() + ".away"));
    EXPECT_EQ(intake->RETORNA_CAMINHO_AUDESP(), "");
    EXPECT_EQ(seams.dialogs.folderDialogs, 2);
    ASSERT_TRUE(QFile::rename(audespIni() + ".away", audespIni()));
}
