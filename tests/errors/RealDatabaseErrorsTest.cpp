#include "data/DataModule.h"
#include "demo/Installation.h"
#include "errors/AppException.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/ServerInstallation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The handler fed with errors produced by the real engine, and reconnecting a real data module.
namespace {

struct RealDatabase : ::testing::Test {
    QTemporaryDir dir;
    tools::Installation inst;
    testing_support::ScriptedEnvironment seams;
    std::unique_ptr<data::TDM> dm;

    void SetUp() override
    {
        inst = tools::createInstallation(dir.path());
        settings::setProgramFolder(inst.programFolder);
        dm = std::make_unique<data::TDM>(seams.env(), qApp);
        dm->DataModuleCreate();
        dm->Conexao->open();
    }
    void TearDown() override
    {
        dm.reset();
        settings::setProgramFolder({});
    }

    // Runs the statement and hands its failure to the handler, as the event loop would.
    void runThroughHandler(const std::function<void()>& work)
    {
        errors::TfrmAppException handler(seams.dialogs);
        try {
            work();
            FAIL() << "the statement should fail";
        } catch (const std::exception& e) {
            handler.AppException(nullptr, e);
        }
    }
};

QString q(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

TEST_F(RealDatabase, MissingTableAndColumnNameTheStructure)
{
    runThroughHandler([&] { dm->ConexaoXML->connection().query("SELECT * FROM TABELA_SUMIDA"); });
    runThroughHandler(
        [&] { dm->ConexaoXML->connection().query("SELECT COLUNA_SUMIDA FROM QUINTARELO"); });
    ASSERT_EQ(seams.dialogs.shown.size(), 2u);
    EXPECT_TRUE(seams.dialogs.shown[0].text.startsWith(
        "A Tabela " + q("TABELA_SUMIDA") + " não foi encontrada no banco de dados !! \r"))
        << seams.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(seams.dialogs.shown[0].caption, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(seams.dialogs.shown[1].text.startsWith("O Campo " + q("COLUNA_SUMIDA") +
                                                       " não foi encontrado na tabela !! \r"))
        << seams.dialogs.shown[1].text.toStdString();
}

TEST_F(RealDatabase, BrokenNetworkRequestReopensTheAccountingConnectionOnce)
{
    // Nothing listens on this port: the client library's own network failure.
    auto unreachable = [] {
        data::fb::Connection c;
        c.open({"127.0.0.1/1:/nada/KELD2014.FDB", "QRTKELD8", "wubo", {}});
    };
    dm->Conexao->close();
    runThroughHandler(unreachable);
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    EXPECT_TRUE(seams.dialogs.shown[0].text.startsWith("FALHA DE CONEXÃO. TENTE NOVAMENTE!!"));
    EXPECT_TRUE(dm->Conexao->isOpen());
    EXPECT_FALSE(dm->Conexao->connection().query("SELECT * FROM CADCLI").rows.empty());

    // With the database gone the reopening fails: its failure is shown and the handler returns.
    dm->Conexao->close();
    ASSERT_TRUE(QFile::rename(inst.accountingDatabase, inst.accountingDatabase + ".bak"));
    seams.dialogs.shown.clear();
    runThroughHandler(unreachable);
    EXPECT_FALSE(dm->Conexao->isOpen());
    EXPECT_LE(seams.dialogs.shown.size(), 3u);
    EXPECT_TRUE(seams.dialogs.shown.front().text.startsWith("FALHA DE CONEXÃO"));
}

namespace {

// The program started on an installation whose databases are on the tests' own server.
struct OnServer : testing_support::ServerInstallation {
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<errors::TfrmAppException> handler;

    void SetUp() override
    {
        ServerInstallation::SetUp();
        if (HasFatalFailure())
            return;
        dm = std::make_unique<data::TDM>(seams.env(), qApp);
        dm->DataModuleCreate();
        dm->Conexao->open();
        handler = std::make_unique<errors::TfrmAppException>(seams.dialogs);
    }
    void TearDown() override
    {
        dm.reset();
        ServerInstallation::TearDown();
    }

    // One action of the person on both databases, as an import and a report do; what it
    // throws goes to the handler, as from the event loop. True when it went through.
    bool act()
    {
        try {
            dm->ConexaoXML->connection().query("SELECT COUNT(*) FROM COMPARACONTABIL");
            dm->reopen(dm->CDSCLIENTE);
            return true;
        } catch (const std::exception& e) {
            handler->AppException(nullptr, e);
            return false;
        }
    }
};

} // namespace

// A server that went down and came back is found again by the next action, whether it came
// back before the failure was seen or after; in between every action says the connection
// failed, and nothing asks the program to end.
TEST_F(OnServer, ALostServerConnectionIsMadeAgainAtTheNextAction)
{
    const QString host = server().host();
    const QString readFailure = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rErro Lendo dados da "
                                "Conexão. Contate o Adminstrador da Rede\rServidor: " +
                                host;
    const QString unreachable =
        "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rNão foi possível conectar ao servidor "
        "\"127.0.0.1\".";
    ASSERT_TRUE(act());

    // Down and back up before anyone notices: the first action finds the link broken and the
    // handler makes it again.
    server().restart();
    EXPECT_FALSE(act());
    EXPECT_EQ(seams.dialogs.texts(), QStringList({readFailure}));
    EXPECT_TRUE(act());

    // Down for a while: each action says so; back up, the next one works.
    seams.dialogs.shown.clear();
    server().stop();
    EXPECT_FALSE(act());
    EXPECT_FALSE(act());
    EXPECT_EQ(seams.dialogs.texts(),
              QStringList({readFailure, unreachable, unreachable, unreachable}));
    server().restart();
    EXPECT_TRUE(act());
    EXPECT_EQ(seams.termination.requests, 0);
    EXPECT_TRUE(dm->Conexao->isOpen());
    EXPECT_TRUE(dm->ConexaoXML->isOpen());
}
