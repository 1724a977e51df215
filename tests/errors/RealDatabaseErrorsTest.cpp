#include "data/DataModule.h"
#include "demo/Installation.h"
#include "errors/AppException.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"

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
