#include "IntakeFixture.h"
#include "failures/Errors.h"
#include "intake/SchemaValidation.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <fcntl.h>
#include <unistd.h>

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
    EXPECT_EQ(seams.waits.texts,
              QStringList({"Carregando Arquivo...", "Validando...", "Carregando Arquivo..."}));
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
    EXPECT_EQ(seams.waits.texts, QStringList(2, "Carregando Arquivo..."));
    EXPECT_TRUE(intake->XMLDoc.isActive());
}

// The file is read once: what is validated is what is loaded, even when another program replaces
// the file while the person is asked; the next import of the same path reads it anew.
TEST_F(ValidaXml, TheFileIsReadOnceForValidationAndLoad)
{
    QByteArray replacement = fixture("ledger_valid.xml");
    // Another month and account, and a nature the schema does not allow.
    replacement.replace("<gen:MesExercicio>3<", "<gen:MesExercicio>4<")
        .replace("<ContaContabil>111110100<", "<ContaContabil>211110100<")
        .replace("<NatFinal>D<", "<NatFinal>X<");
    for (const ui::Answer validate : {ui::Answer::Yes, ui::Answer::No}) {
        const QString path = file(fixture("ledger_valid.xml"));
        seams.dialogs.whileShown = [&](const ui::UserDialogs::Message& m) {
            if (m.text == question) // replaced as editors and copies do: a new file renamed
                ASSERT_TRUE(QFile::remove(path) &&
                            QFile::rename(file(replacement, "new.xml"), path));
        };
        seams.dialogs.answers = {validate};
        ASSERT_TRUE(intake->Valida_xml(path));
        seams.dialogs.whileShown = nullptr;
        intake->carregar(path, intake::LoadMode::Ledger);
        EXPECT_EQ(intake->MES_XML, "3");
        EXPECT_EQ(intake->CdsArqContabil.text(0, "CONTACONTABIL"), "111110100");

        ASSERT_TRUE(intake->Valida_xml(path)); // not validated this time
        intake->carregar(path, intake::LoadMode::Ledger);
        EXPECT_EQ(intake->MES_XML, "4");
        EXPECT_EQ(intake->CdsArqContabil.text(0, "CONTACONTABIL"), "211110100");
    }
}

// The kind of a document decides its schema: the kind its document element names, else the
// kind word its schema reference holds (the first of the list: "..._14" before its family).
TEST_F(ValidaXml, TheKindComesFromTheDocumentElementOrTheReference)
{
    const struct {
        QString root;
        QString reference;
        QString kind;
    } cases[] = {
        {"BalanceteContabilGeral_14", "", "CONTASCONTABEIS_14"},
        {"detalhemovimentomensal", "AUDESP_CONTASCONTABEIS_2014_A.XSD", "CONTASCORRENTES"},
        {"Outro", "AUDESP_CONTASCORRENTES_14_2014_A.XSD", "CONTASCORRENTES_14"},
        {"Outro", "http://x/audesp_contascorrentes_13_2011_a.xsd", "CONTASCORRENTES_13"},
        {"Outro", "AUDESP_CADASTROSCONTABEIS_CONTASCORRENTES", "CADASTROSCONTABEIS"},
        {"Outro", "schema.xsd", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intake::documentKind({c.reference, {}, c.root}), c.kind)
            << c.root.toStdString() << " " << c.reference.toStdString();

    // The configured year names the file, whatever year the document names.
    const QString folder = installation.xsdFolder;
    const struct {
        QString kind;
        QString path;
    } files[] = {
        {"CONTASCORRENTES_14", folder + "/dadoscontabeis/AUDESP_CONTASCORRENTES_14_2014_A.XSD"},
        {"CADASTROSCONTABEIS", folder + "/cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"},
        {"LOA_ATUALIZACAO", folder + "/pecasplanejamento/AUDESP_LOA_ATUALIZACAO_2014_A.XSD"},
        {"schema.xsd", ""},
    };
    for (const auto& f : files)
        EXPECT_EQ(intake::schemaFileFor(f.kind, folder, *dm), f.path);
}

// Without the schema of its kind in the XSD folder the person is asked for it; given none, the
// document is not validated, and it does not pass.
TEST_F(ValidaXml, ASchemaNotInTheXsdFolderIsAskedFor)
{
    const QString empty = dir.filePath("xsd");
    ASSERT_TRUE(QDir().mkpath(empty));
    setXsdFolder(empty);
    const QString path = file(referencing("AUDESP_CONTASCONTABEIS_2014_A.XSD"));
    const struct {
        QString chosen;
        QString cause;
    } cases[] = {
        {"", "nenhum esquema XSD do tipo CONTASCONTABEIS foi indicado, e sem ele o arquivo não é "
             "validado"},
        // The bare element lacks its content: only a schema finds that.
        {xsdFile("AUDESP_CONTASCONTABEIS_2014_A.XSD"),
         "Elemento BalanceteContabilGeral: elemento 'BalanceteContabilGeral' fora de ordem, "
         "repetido ou não permitido aqui; a ordem esperada é (Descritor,MovimentoMensal)"},
    };
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        seams.dialogs.files.clear();
        if (!c.chosen.isEmpty())
            seams.dialogs.files.push_back(c.chosen);
        seams.dialogs.answers = {ui::Answer::Yes};
        EXPECT_FALSE(intake->Valida_xml(path));
        ASSERT_EQ(seams.dialogs.shown.size(), 3u);
        EXPECT_EQ(seams.dialogs.shown[0].text,
                  "Localize o arquivo " + empty +
                      "/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Warning);
        EXPECT_EQ(seams.dialogs.fileFilters.last(), "*.XSD");
        ASSERT_TRUE(seams.dialogs.shown[2].details);
        EXPECT_EQ(seams.dialogs.shown[2].details->errors.first().cause, c.cause);
    }
    EXPECT_EQ(seams.dialogs.fileDialogs, 2);
}

// The installation's schema of the document's kind validates it, never a schema the document
// names; a document whose kind cannot be told does not pass.
TEST_F(ValidaXml, TheInstallationChoosesTheSchema)
{
    file("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
         "targetNamespace=\"http://www.tce.sp.gov.br/audesp/xml/balancete\">"
         "<xs:element name=\"BalanceteContabilGeral\"><xs:complexType><xs:sequence>"
         "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
         "</xs:sequence></xs:complexType></xs:element></xs:schema>",
         "permissive.xsd");
    QByteArray ownSchema = fixture("ledger_valid.xml");
    ownSchema.replace("AUDESP_CONTASCONTABEIS_2014_A.XSD", dir.filePath("permissive.xsd").toUtf8())
        .replace("<SaldoInicial>1000.00<", "<SaldoInicial>-12.345<");
    QByteArray noReference = fixture("ledger_valid.xml");
    noReference.replace(" xsi:schemaLocation=\"http://www.tce.sp.gov.br/audesp/xml/balancete "
                        "AUDESP_CONTASCONTABEIS_2014_A.XSD\"",
                        "");
    QByteArray otherNamespace = noReference;
    otherNamespace.replace("xmlns=\"http://www.tce.sp.gov.br/audesp/xml/balancete\"",
                           "xmlns=\"urn:outro\"");
    const struct {
        QByteArray bytes;
        QString first; // the first error's place and cause; empty: valid
    } cases[] = {
        {ownSchema, "15:21: Elemento SaldoInicial: o valor '-12.345' deve ser maior ou igual a 0"},
        {noReference, ""},
        {QByteArray(noReference).replace("BalanceteContabilGeral", "Outro"),
         "2:172: não foi possível saber o tipo do arquivo do AUDESP: nem o elemento raiz Outro nem "
         "a referência ao esquema \"\" indicam um tipo conhecido, e sem o esquema do tipo o "
         "arquivo não é validado"},
        {otherNamespace, "2:153: Nenhum esquema carregado para o namespace 'urn:outro'"},
        // The kind told by the reference; the schema does not know the element.
        {QByteArray(fixture("ledger_valid.xml")).replace("BalanceteContabilGeral", "Outro"),
         "2:273: Elemento 'Outro' não previsto no esquema"},
    };
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        seams.dialogs.answers = {ui::Answer::Yes};
        EXPECT_EQ(intake->Valida_xml(file(c.bytes)), c.first.isEmpty());
        if (c.first.isEmpty())
            continue;
        ASSERT_EQ(seams.dialogs.shown.size(), 2u);
        ASSERT_TRUE(seams.dialogs.shown[1].details);
        const ui::DocumentError& e = seams.dialogs.shown[1].details->errors.first();
        EXPECT_EQ(QStringLiteral("%1:%2: %3").arg(e.line).arg(e.column).arg(e.cause), c.first);
    }
}

// The loader and the validator read the same text: a fault is placed where it is, a UTF-32
// document is read by both, and a file named in Latin-1 is found.
TEST_F(ValidaXml, BothReadersReadTheSameText)
{
    QByteArray badByte = fixture("current_valid.xml"); // UTF-8
    badByte.replace("<SaldoInicial>5000.00<", "<SaldoInicial>50\xE2\x82\x30.00<");
    for (const bool load : {true, false}) {
        seams.dialogs.shown.clear();
        seams.dialogs.answers = {ui::Answer::Yes};
        const QString path = file(badByte);
        EXPECT_FALSE(load ? intake->Valida_xml(path) : intake->validateWithoutLoading(path));
        ASSERT_EQ(seams.dialogs.shown.size(), 2u);
        EXPECT_TRUE(seams.dialogs.shown[1].text.startsWith(
            "Arquivo inválido! \rLINHA:17\rCARACTER NA POSIÇÃO:23\rCAUSA DO ERRO:sequência de "
            "bytes inválida em UTF-8"))
            << seams.dialogs.shown[1].text.toStdString();
    }

    QStringEncoder utf32(QStringEncoder::Utf32BE, QStringEncoder::Flag::WriteBom);
    const QString utf32Path = file(
        utf32(QString::fromLatin1(fixture("ledger_valid.xml")).replace("ISO-8859-1", "UTF-32")));
    seams.dialogs.answers = {ui::Answer::Yes};
    ASSERT_TRUE(intake->Valida_xml(utf32Path));
    intake->carregar(utf32Path, intake::LoadMode::Ledger);
    EXPECT_EQ(intake->CdsArqContabil.recordCount(), 3);

    // A name the file system holds in Latin-1 bytes, as the person types it.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/mar\xE7o.xml";
    const QByteArray bytes = fixture("ledger_valid.xml");
    QFile raw;
    const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_TRUE(fd >= 0 && raw.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    raw.write(bytes);
    raw.close();
    const QString typed = dir.filePath(QString::fromLatin1("mar\xE7o.xml"));
    seams.dialogs.answers = {ui::Answer::Yes};
    ASSERT_TRUE(intake->Valida_xml(typed));
    intake->carregar(typed, intake::LoadMode::Ledger);
    EXPECT_EQ(intake->CdsArqContabil.recordCount(), 3);
    ::unlink(latin1Name.constData()); // a name the temporary folder cannot list
}

TEST_F(ValidaXml, ADocumentNotWellFormedIsAnErrorAndTheWaitWindowCloses)
{
    EXPECT_THROW(intake->Valida_xml(file("<a>\n<b></a>")), failures::Error);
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
