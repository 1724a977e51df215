// Several workstations at once on one installation shared through a Firebird server: each
// workstation is a quintarelo-cli process, the server the tests' own.
#include "cli/CliRun.h"
#include "data/DataModule.h"
#include "data/Firebird.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "support/FirebirdServer.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

using testing_support::CliRun;
using testing_support::Outcome;

namespace {

struct SharedInstallation : testing_support::OnFirebirdServer {
    QTemporaryDir dir;
    tools::Installation inst;

    void SetUp() override
    {
        OnFirebirdServer::SetUp();
        if (HasFatalFailure())
            return;
        inst = tools::createInstallation(
            dir.path(), {.server = server().host(), .schemaSource = QUINTARELO_FIXTURES "/xsd"});
    }

    QString document(const QString& name, int month, int records, unsigned seed)
    {
        tools::DocumentOptions o;
        o.month = month;
        o.records = records;
        o.seed = seed;
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tools::generateDocument(o));
        return path;
    }
    CliRun start(const QStringList& arguments) { return CliRun(inst.programFolder, arguments); }
    Outcome cli(const QStringList& arguments) { return start(arguments).finish(); }
    QByteArray findings()
    {
        const Outcome run = cli({"findings", "ledger"});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.out;
    }

    // Read through the server, as the analysis login.
    qint64 storedRows(const QString& month)
    {
        data::fb::Connection c;
        c.open({server().host() + ":" + inst.analysisDatabase,
                data::TDM::kAnalysisUser,
                data::TDM::kAnalysisPassword,
                {}});
        return c.query("SELECT COUNT(*) FROM COMPARACONTABIL WHERE MES = ?", {month})
            .rows[0][0]
            .toLongLong();
    }
};

void expectClean(const Outcome& run)
{
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
}

} // namespace

TEST_F(SharedInstallation, TwoFirstStartsAtOnceBothFindTheDatabaseReady)
{
    // Each round a new year's database, made by two workstations starting at the same moment.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(!QFile::exists(inst.analysisDatabase) || QFile::remove(inst.analysisDatabase));
        CliRun first = start({"findings", "ledger"});
        CliRun second = start({"findings", "ledger"});
        const Outcome a = first.finish();
        const Outcome b = second.finish();
        expectClean(a);
        expectClean(b);
        EXPECT_EQ(a.out, b.out);
    }
    EXPECT_EQ(storedRows("1"), 0);
}

TEST_F(SharedInstallation, TwoImportsOfOneMonthAtOnceTakeTurns)
{
    const int records = 3000;
    const QString january = document("janeiro.xml", 1, records, 1);
    expectClean(cli({"findings", "ledger"})); // the database exists before the race
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CliRun first = start({"import", "ledger", january, "--no-validate"});
        CliRun second = start({"import", "ledger", january, "--no-validate"});
        expectClean(first.finish());
        expectClean(second.finish());
        EXPECT_EQ(storedRows("1"), records); // the month once, never doubled
    }
}

TEST_F(SharedInstallation, AReaderDuringAnImportSeesTheMonthWholeOrNotAtAll)
{
    const int records = 4000;
    expectClean(cli({"import", "ledger", document("antes.xml", 1, records, 1), "--no-validate"}));
    const QByteArray before = findings();

    CliRun import =
        start({"import", "ledger", document("depois.xml", 1, records, 2), "--no-validate"});
    std::vector<QByteArray> during;
    while (import.running())
        during.push_back(findings());
    expectClean(import.finish());
    const QByteArray after = findings();

    ASSERT_NE(before, after);
    EXPECT_FALSE(during.empty());
    for (std::size_t i = 0; i < during.size(); ++i)
        EXPECT_TRUE(during[i] == before || during[i] == after) << "read " << i << " saw half";
    EXPECT_EQ(storedRows("1"), records);
}
