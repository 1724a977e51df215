/*
 * Runs TDM's start-up against a real installation built in a temporary folder, and checks every
 * outcome through scripted dialogs and counted termination requests instead of real windows or
 * exits. InstallationFixture points the program-folder setting at the installation before each
 * test body builds a TDM and clears it afterwards; setYear rewrites KELD.INI's year between two
 * TDM lifetimes. DataModuleCreate either creates the analysis database with its tables and indexes
 * or reuses an existing one untouched. Failing cases prepare the INI, the files, a holding process
 * or a full disk first, then expect specific dialog texts, termination counts and stopped(), with
 * files on disk left exactly as they were.
 */
#include "data/DataModule.h"

#include "data/AnalysisSchema.h"
#include "demo/Installation.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace data;

namespace {

// A fresh installation in a temporary folder, with the program folder pointed at it.
struct InstallationFixture : ::testing::Test {
    // Deleted with the fixture, taking the whole installation with it.
    QTemporaryDir dir;
    tools::Installation inst;
    // Collects the dialogs shown, beeps and termination requests; each TDM receives these through
    // env().
    testing_support::ScriptedEnvironment seams;

    void SetUp() override
    {
        inst = tools::createInstallation(dir.path());
        // Set before any TDM exists in the test body; TearDown clears it so a later test never
        // sees a deleted folder.
        settings::setProgramFolder(inst.programFolder);
    }
    void TearDown() override { settings::setProgramFolder({}); }

    void setYear(const QString& year)
    {
        QFile f(inst.programFolder + "KELD.INI");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Read and written back as Latin-1, which keeps every byte of the file as it was.
        QString text = QString::fromLatin1(f.readAll());
        f.close();
        // Replaces every "Ano=" key; \d* also matches an empty value, so "Ano=" with no digits
        // still receives the year.
        text.replace(QRegularExpression("Ano=\\d*"), "Ano=" + year);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }

    fb::Rows tableColumns(TDM& dm, const QString& table)
    {
        // One row per column, in declared position order, so the row count is the table's column
        // count.
        return dm.ConexaoXML->connection().query(
            "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
            "ORDER BY RDB$FIELD_POSITION",
            {table});
    }
};

} // namespace

TEST_F(InstallationFixture, FirstStartCreatesTheAnalysisDatabaseAndItsTables)
{
    // The analysis database must not exist yet, so this start is a first start.
    ASSERT_FALSE(QFile::exists(inst.analysisDatabase));
    TDM dm(seams.env());
    dm.DataModuleCreate();
    // On failure, prints every dialog text joined by "|".
    EXPECT_TRUE(seams.dialogs.shown.empty()) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(seams.termination.requests, 0);
    ASSERT_TRUE(QFile::exists(inst.analysisDatabase));

    fb::Connection& c = dm.ConexaoXML->connection();
    const fb::Rows db = c.query("SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE");
    EXPECT_EQ(db.rows[0][0].toLongLong(), 8192);
    EXPECT_EQ(db.rows[0][1].toLongLong(), 3);

    const std::pair<const char*, int> expected[] = {
        {"QUINTARELO", 91}, {"CORRENTEMES", 19}, {"COMPARACONTABIL", 88}};
    for (const auto& [table, count] : expected)
        EXPECT_EQ(tableColumns(dm, table).rows.size(), std::size_t(count)) << table;

    // Column order and NOT NULL marks as declared.
    const fb::Rows mes =
        c.query("SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS "
                "WHERE RDB$RELATION_NAME = 'CORRENTEMES' ORDER BY RDB$FIELD_POSITION");
    QStringList names;
    for (const auto& r : mes.rows)
        names << r[0].toString() + (r[1].isValid() && r[1].toLongLong() == 1 ? "!" : "");
    EXPECT_EQ(names.mid(0, 9).join(","), "TAG!,CAMPOS,CONTA!,NOME_COMPLA,ENTIDADE,MES,CORRENTE!,"
                                         "NATINICIAL1,SALDOINICIAL1");
    EXPECT_EQ(names.last(), "NATFINAL2");

    // The grouped reads and the month's delete of the monthly tables have their indexes.
    const fb::Rows indexes = c.query("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE "
                                     "RDB$INDEX_NAME STARTING WITH 'IX_' ORDER BY 1");
    QStringList indexNames;
    for (const auto& row : indexes.rows)
        indexNames << row[0].toString();
    // Exactly these four IX_ indexes in name order; one missing or extra fails the test.
    EXPECT_EQ(indexNames, (QStringList{"IX_COMPARACONTABIL_CONTA", "IX_COMPARACONTABIL_MES",
                                       "IX_QUINTARELO_CORRENTE", "IX_QUINTARELO_MES"}));
}

TEST_F(InstallationFixture, SecondStartCreatesNothingAndNeverAltersATable)
{
    {
        TDM dm(seams.env());
        dm.DataModuleCreate();
        // The first TDM's scope replaces CORRENTEMES with a one-column table and adds a row
        // elsewhere, so the second start meets a database it did not shape.
        dm.ConexaoXML->connection().execute("DROP TABLE CORRENTEMES");
        dm.ConexaoXML->connection().execute("CREATE TABLE CORRENTEMES (OUTRA INTEGER)");
        dm.ConexaoXML->connection().execute("INSERT INTO COMPARACONTABIL (CONTACONTABIL) "
                                            "VALUES ('111')");
    }
    TDM dm(seams.env());
    dm.DataModuleCreate();
    EXPECT_TRUE(seams.dialogs.shown.empty());
    // Still one column: the second start neither recreated nor altered the table, and the inserted
    // row survives.
    EXPECT_EQ(tableColumns(dm, "CORRENTEMES").rows.size(), 1u);
    EXPECT_EQ(dm.ConexaoXML->connection().query("SELECT * FROM COMPARACONTABIL").rows.size(), 1u);
}

TEST_F(InstallationFixture, YearChangeCreatesANewDatabaseAndKeepsTheOld)
{
    {
        TDM dm(seams.env());
        dm.DataModuleCreate();
    }
    // The year moves from the installation's 2014 to 2015; the 2014 file must still exist next to
    // a new QUINTARELO2015.FDB under GRAVEX.
    setYear("2015");
    TDM dm(seams.env());
    dm.DataModuleCreate();
    EXPECT_TRUE(QFile::exists(inst.analysisDatabase));
    EXPECT_TRUE(QFile::exists(inst.keldRoot + "GRAVEX/QUINTARELO2015.FDB"));
}

TEST_F(InstallationFixture, AccountingConnectionComputesSchemaBaseNames)
{
    TDM dm(seams.env());
    dm.DataModuleCreate();
    dm.Conexao->open();
    EXPECT_TRUE(dm.Conexao->isOpen());
    // The installation's year 2014 appears in each name, as AUDESP_<table>_2014_A.
    EXPECT_EQ(dm.schemaBaseName("CONTASCONTABEIS"), "AUDESP_CONTASCONTABEIS_2014_A");
    EXPECT_EQ(dm.schemaBaseName("PPA_INICIAL"), "AUDESP_PPA_INICIAL_2014_A");

    dm.reopen(dm.CDSCLIENTE);
    EXPECT_EQ(dm.CDSCLIENTE.field("MEXER").toString(), "2014");
    EXPECT_EQ(dm.CDSCLIENTE.field("CLNT1").toString(), tools::kDemoEntityName);
    // An unknown field throws; after close, even a known field throws with the closed-dataset
    // message.
    EXPECT_THROW(dm.CDSCLIENTE.field("NADA"), failures::DataAccessError);
    dm.CDSCLIENTE.close();
    try {
        dm.CDSCLIENTE.field("MEXER");
        FAIL();
    } catch (const failures::DataAccessError& e) {
        EXPECT_EQ(e.message(), "Cannot perform this operation on a closed dataset");
    }
    dm.reopen(dm.CdsLogo);
    EXPECT_EQ(dm.CdsLogo.field("LOGO").toByteArray(), tools::demoLogo());

    // Titles answer as the chart's table compares codes: trailing blanks aside, exactly; the
    // first of two rows of one code.
    dm.Conexao->connection().execute(
        "INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('555555555  ', 'COM BRANCOS')");
    dm.Conexao->connection().execute(
        "INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('555555556', 'PRIMEIRO')");
    dm.Conexao->connection().execute(
        "INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('555555556', 'SEGUNDO')");
    const data::AccountTitles titles(dm.Conexao->connection());
    EXPECT_EQ(titles.title("555555555"), "COM BRANCOS");
    EXPECT_EQ(titles.title("555555555 "), "COM BRANCOS");
    // Trailing blanks on either side are ignored, but a leading blank finds nothing, and an
    // unknown code gives "".
    EXPECT_EQ(titles.title(" 555555555"), "");
    EXPECT_EQ(titles.title("555555556"), "PRIMEIRO");
    EXPECT_EQ(titles.title("111110100"), "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL");
    EXPECT_EQ(titles.title("999999999"), "");
}

TEST_F(InstallationFixture, Year2006KeepsInitialPlanningNamesEmpty)
{
    // The accounting database of 2006 is what the year folder and file name then point at.
    QDir().mkpath(inst.keldRoot + "ARQ2006");
    tools::createAccountingDatabase(inst.keldRoot + "ARQ2006/KELD2006.FDB", "2006");
    setYear("2006");
    TDM dm(seams.env());
    // Only the connect step runs, without DataModuleCreate, so just the schema base names are
    // filled.
    dm.ConexaoBeforeConnect();
    EXPECT_EQ(seams.termination.requests, 0);
    // For 2006 the first three names stay empty while the others keep the usual pattern, as
    // entries 3 and 12 show.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dm.schemaBaseNames[i], "") << i;
    EXPECT_EQ(dm.schemaBaseNames[3], "AUDESP_PPA_ATUALIZACAO_2006_A");
    EXPECT_EQ(dm.schemaBaseNames[12], "AUDESP_CONTASCONTABEIS_14_2006_A");
}

TEST_F(InstallationFixture, MissingAccountingDatabaseAndClientLibraryAreReported)
{
    // Two faults at once: no accounting database, and a DLL setting naming a library that does not
    // exist.
    QFile::remove(inst.accountingDatabase);
    QFile ini(inst.programFolder + "KELD.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("DLL=libfbclient-nao-existe.so\r\n");
    ini.close();

    TDM dm(seams.env());
    EXPECT_THROW(dm.Conexao->open(), std::exception);
    // Both are reported, the library first and the database second, and each makes its own
    // termination request.
    ASSERT_EQ(seams.dialogs.shown.size(), 2u);
    EXPECT_EQ(seams.dialogs.shown[0].text,
              QString("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                      "encontrado (libfbclient-nao-existe.so) !!! \r\rSOLUÇÃO:\rFaça atualização "
                      "do sistema utilizando o atualizador automático e marque a opção "
                      "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    EXPECT_EQ(seams.dialogs.shown[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(seams.dialogs.shown[1].text,
              "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    EXPECT_EQ(seams.dialogs.shown[1].icon, ui::Icon::Error);
    EXPECT_EQ(seams.termination.requests, 2);
}

TEST_F(InstallationFixture, AnotherProcessHoldingTheDatabaseIsSaidPlainly)
{
    {
        TDM first(seams.env());
        first.DataModuleCreate();
    }
    // Another process (Firebird's own isql, embedded) keeps the analysis database open.
    QProcess holder;
    // Firebird's isql attaches to the analysis database; one query is sent, and its answer is
    // awaited for up to ten seconds so the attachment surely exists before the TDM starts.
    holder.start("isql-fb", {"-u", "LLVZJM", inst.analysisDatabase});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("SELECT 1 FROM RDB$DATABASE;\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    TDM dm(seams.env());
    dm.DataModuleCreate();
    // Closing isql's input lets it exit once the TDM has tried and failed.
    holder.closeWriteChannel();
    holder.waitForFinished();
    ASSERT_EQ(seams.dialogs.shown.size(), 1u) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(seams.dialogs.shown[0].text,
              "A instalação está em uso por outro processo (o programa ou o quintarelo-cli está "
              "aberto?). Feche-o e tente novamente.");
    // One dialog, one termination request, no open analysis connection.
    EXPECT_EQ(seams.termination.requests, 1);
    EXPECT_FALSE(dm.ConexaoXML->isOpen());
    EXPECT_TRUE(dm.stopped());
}

// A file at the analysis database's path that is no database the engine can open is said to
// be so, where it is, and never overwritten; the connection's set-up says the same.
TEST_F(InstallationFixture, AnUnusableFileAtTheAnalysisPathIsNamedAndNeverOverwritten)
{
    {
        TDM made(seams.env());
        made.DataModuleCreate();
    }
    QFile file(inst.analysisDatabase);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray encrypted = file.readAll();
    file.close();
    // Only byte 1 changes, so apart from that flag the file is still the database the first start
    // made.
    encrypted[1] = char(encrypted[1] | 0x80); // the header page marked as encrypted

    const QString unusable = "A Base de Dados do XML não pode ser aberta: o arquivo está "
                             "danificado ou não é uma base de dados do Firebird.\r" +
                             inst.analysisDatabase + "\rO Sistema será finalizado.";
    // Two contents: plain text that is no database at all, and the flagged database image.
    for (const QByteArray& content : {QByteArray("planilha importante"), encrypted}) {
        SCOPED_TRACE(content.left(20).toStdString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // A fresh environment per pass, hiding the fixture's, so each pass counts its dialogs and
        // terminations from zero.
        testing_support::ScriptedEnvironment seams;
        TDM dm(seams.env());
        dm.DataModuleCreate();
        // Calling the connection's set-up after the failed start reports the same text a second
        // time, hence two identical dialogs and two termination requests.
        dm.ConexaoXMLBeforeConnect();
        EXPECT_EQ(seams.dialogs.texts(), QStringList({unusable, unusable}));
        EXPECT_EQ(seams.dialogs.shown[0].caption, "Erro na Base de Dados");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Error);
        EXPECT_EQ(seams.dialogs.beeps, 0);
        EXPECT_TRUE(dm.stopped());
        EXPECT_EQ(seams.termination.requests, 2);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file still holds exactly what was written.
        EXPECT_EQ(file.readAll(), content);
        file.close();
    }
}

// A server nobody answers on: the start-up says so, where, and tries nothing more.
TEST(DataModule, AServerOutOfReachAtStartUpIsSaidWithItsDatabase)
{
    QTemporaryDir dir;
    const tools::Installation inst =
        tools::createInstallation(dir.path(), {.server = "127.0.0.1/1"});
    settings::setProgramFolder(inst.programFolder);
    testing_support::ScriptedEnvironment seams;
    TDM dm(seams.env());
    dm.DataModuleCreate();
    // Cleared as soon as the start has run, so no later test reads this installation.
    settings::setProgramFolder({});
    // The text names the server and the database path together, in server:path form.
    EXPECT_EQ(seams.dialogs.texts(),
              QStringList({"Não foi possível conectar ao servidor da Base de Dados do XML.\r"
                           "127.0.0.1/1:" +
                           inst.analysisDatabase +
                           "\rVerifique se o servidor está ligado e acessível pela rede.\rO "
                           "Sistema será finalizado."}));
    EXPECT_EQ(seams.dialogs.beeps, 0);
    EXPECT_TRUE(dm.stopped());
    EXPECT_EQ(seams.termination.requests, 1);
}

// A file system of the given size over a folder while it lives: a full disk on demand.
class SmallFileSystem {
public:
    // Mounts a tmpfs of the given size over the folder; mounting needs privileges, so mounted_
    // records whether it worked.
    SmallFileSystem(const QString& folder, const char* size) : folder_(folder.toLocal8Bit())
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0,
                           (QByteArray("size=") + size).constData()) == 0;
    }
    ~SmallFileSystem()
    {
        // A lazy detach lets the unmount succeed even while a file inside is still open.
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    // Not copyable, so exactly one object unmounts the folder.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// A first creation that the disk cannot hold leaves no file behind: the next start, with room
// again, creates the database whole.
TEST_F(InstallationFixture, AFirstCreationThatFailsLeavesNothingForTheNextStart)
{
    {
        // A 256k tmpfs over GRAVEX, too small for the analysis database; its scope ends before the
        // second start, so that start writes to the real folder again.
        const SmallFileSystem full(inst.keldRoot + "GRAVEX", "256k");
        if (!full.mounted())
            GTEST_SKIP() << "a small file system is mounted only as root";
        TDM dm(seams.env());
        dm.DataModuleCreate();
        EXPECT_EQ(seams.dialogs.texts(),
                  QStringList({"Não foi possível criar a Base de Dados de Análise do XML.\r" +
                               inst.analysisDatabase + "\rNão há espaço livre no disco."}));
        EXPECT_EQ(seams.dialogs.shown[0].caption, "Erro");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Error);
        // This failure beeps once, unlike the other failures checked here.
        EXPECT_EQ(seams.dialogs.beeps, 1);
        EXPECT_TRUE(dm.stopped());
        EXPECT_EQ(seams.termination.requests, 1);
        EXPECT_FALSE(dm.ConexaoXML->isOpen());
        // No partial database is left where the next start would find it.
        EXPECT_FALSE(QFile::exists(inst.analysisDatabase));
    }
    testing_support::ScriptedEnvironment next;
    TDM dm(next.env());
    dm.DataModuleCreate();
    EXPECT_TRUE(next.dialogs.shown.empty()) << next.dialogs.texts().join("|").toStdString();
    // The next start built the table whole, with the same 88 columns as a normal first start.
    EXPECT_EQ(tableColumns(dm, "COMPARACONTABIL").rows.size(), 88u);
}

TEST_F(InstallationFixture, AYearThatIsNotAYearStopsBeforeAnythingIsCreated)
{
    const QString ini = inst.programFolder + "KELD.INI";
    const struct {
        QByteArray settings;
        QString message;
    } cases[] = {
        {"[KELD]\r\nAno=abc\r\n",
         "Ano configurado inválido no arquivo " + ini +
             ": \"abc\".\rInforme na seção [KELD] a chave Ano com o ano de quatro dígitos, por "
             "exemplo Ano=2014.\rO Sistema será finalizado."},
        {"[KELD]\r\nAno=12345678901234567890\r\n",
         "Ano configurado inválido no arquivo " + ini +
             ": \"12345678901234567890\".\rInforme na seção [KELD] a chave Ano com o ano de "
             "quatro dígitos, por exemplo Ano=2014.\rO Sistema será finalizado."},
        // Garbage: no section, no year, no folders; the analysis database would have gone to
        // /GRAVEX/QUINTARELO.FDB.
        {QByteArray("\x00\xff\x13 lixo\n=\n[", 10),
         "Ano configurado inválido no arquivo " + ini +
             ": \"\".\rInforme na seção [KELD] a chave Ano com o ano de quatro dígitos, por "
             "exemplo Ano=2014.\rO Sistema será finalizado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.settings);
        f.close();
        testing_support::ScriptedEnvironment seams;
        TDM dm(seams.env());
        dm.DataModuleCreate();
        ASSERT_EQ(seams.dialogs.shown.size(), 1u) << seams.dialogs.texts().join("|").toStdString();
        EXPECT_EQ(seams.dialogs.shown[0].text, c.message);
        EXPECT_EQ(seams.dialogs.shown[0].caption, "Erro na Base de Dados");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Error);
        EXPECT_EQ(seams.termination.requests, 1);
        EXPECT_TRUE(dm.stopped());
        EXPECT_FALSE(dm.ConexaoXML->isOpen());
        // GRAVEX holds no file, so the invalid year stopped the start before anything was created.
        EXPECT_EQ(QDir(inst.keldRoot + "GRAVEX").entryList(QDir::Files), QStringList());
    }
}

TEST_F(InstallationFixture, AClientLibraryThatDoesNotLoadIsNamedAndNothingIsCreated)
{
    QFile ini(inst.programFolder + "KELD.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // An absolute path to a library that cannot load, appended as a DLL setting.
    ini.write("DLL=/nao-existe/libfbclient.so\r\n");
    ini.close();

    TDM dm(seams.env());
    dm.DataModuleCreate();
    ASSERT_EQ(seams.dialogs.shown.size(), 1u) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(seams.dialogs.shown[0].text,
              QString("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                      "encontrado (/nao-existe/libfbclient.so) !!! \r\rSOLUÇÃO:\rFaça "
                      "atualização do sistema utilizando o atualizador automático e marque a "
                      "opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    EXPECT_EQ(seams.dialogs.shown[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(seams.termination.requests, 1);
    EXPECT_TRUE(dm.stopped());
    // The library is reported before the analysis database is made, so no file appears.
    EXPECT_FALSE(QFile::exists(inst.analysisDatabase));
}
