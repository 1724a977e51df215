// Several workstations at once on one installation shared through a Firebird server: each
// workstation is a quintarelo-cli process, the server the tests' own.
#include "cli/CliRun.h"
#include "data/DataModule.h"
#include "data/Firebird.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "support/FirebirdServer.h"
#include "support/QStringPrinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

using testing_support::CliRun;
using testing_support::Outcome;

namespace {

// Each test gets a fresh installation in its own temporary folder, with its databases reached
// through the test Firebird server.
struct SharedInstallation : testing_support::OnFirebirdServer {
    QTemporaryDir dir;
    tools::Installation inst;

    void SetUp() override
    {
        OnFirebirdServer::SetUp();
        // A fatal failure in the server's own set-up leaves inst unmade, and the test body then
        // stops at its first fatal check.
        if (HasFatalFailure())
            return;
        inst = tools::createInstallation(
            dir.path(), {.server = server().host(), .schemaSource = QUINTARELO_FIXTURES "/xsd"});
    }

    // Writes a generated document for the month into the test's temporary folder and returns its
    // path; a failed open is recorded as a failure but the path is still returned.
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
    // start returns a process still running, so a test can run several at once; cli waits for one
    // to end.
    CliRun start(const QStringList& arguments) { return CliRun(inst.programFolder, arguments); }
    Outcome cli(const QStringList& arguments) { return start(arguments).finish(); }
    QByteArray findings()
    {
        // The report's bytes are compared whole between runs, so any change in the output counts
        // as a difference.
        const Outcome run = cli({"findings", "ledger"});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.out;
    }

    // The analysis database through the server, as the analysis login.
    std::unique_ptr<data::fb::Connection> analysisDatabase()
    {
        // Opens the file as host:path, through the server like the workstations, rather than the
        // file directly.
        auto c = std::make_unique<data::fb::Connection>();
        c->open({server().host() + ":" + inst.analysisDatabase,
                 data::TDM::kAnalysisUser,
                 data::TDM::kAnalysisPassword,
                 {}});
        return c;
    }
    qint64 storedRows(const QString& month)
    {
        // Counts the stored rows of one MES value, given as text, e.g. "1" for the month-1
        // documents these tests import.
        return analysisDatabase()
            ->query("SELECT COUNT(*) FROM COMPARACONTABIL WHERE MES = ?", {month})
            .rows[0][0]
            .toLongLong();
    }
};

// Waits (a minute at most) until the condition holds.
bool eventually(const std::function<bool()>& condition)
{
    // The condition is checked before the clock, so one that already holds returns true at once;
    // otherwise it is retried every 20 ms.
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void expectClean(const Outcome& run)
{
    // Exit code 0 alone is not enough: any text on standard error also fails the run.
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
}

} // namespace

TEST_F(SharedInstallation, TwoFirstStartsAtOnceBothFindTheDatabaseReady)
{
    // Each round a new year's database, made by two workstations whose first requests reach
    // the server at one moment: it is held until both have connected.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round starts with no analysis database, so both workstations' first requests must
        // create it.
        ASSERT_TRUE(!QFile::exists(inst.analysisDatabase) || QFile::remove(inst.analysisDatabase));
        // While paused, the server holds both connections, so the two processes' first requests
        // reach it together once it resumes.
        server().pause();
        CliRun first = start({"findings", "ledger"});
        CliRun second = start({"findings", "ledger"});
        const bool bothWaiting = eventually([&] {
            return testing_support::connectedTo(first.processId(), server().port()) &&
                   testing_support::connectedTo(second.processId(), server().port());
        });
        // Resumed before the assert, so a failed wait doesn't leave the server paused for the
        // checks and teardown that follow.
        server().resume();
        ASSERT_TRUE(bothWaiting);
        const Outcome a = first.finish();
        const Outcome b = second.finish();
        expectClean(a);
        expectClean(b);
        // Identical reports from both show they worked on one database.
        EXPECT_EQ(a.out, b.out);
    }
    // Only reports ran, so month 1 holds no rows.
    EXPECT_EQ(storedRows("1"), 0);
}

TEST_F(SharedInstallation, TwoImportsOfOneMonthAtOnceTakeTurns)
{
    const int records = 3000;
    const QString january = document("janeiro.xml", 1, records, 1);
    // Creating the database first leaves only the two imports to race.
    expectClean(cli({"findings", "ledger"})); // the database exists before the race
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A third workstation holds the table until both imports are under way.
        auto holder = analysisDatabase();
        // A writing transaction on COMPARACONTABIL, held by a third connection, keeps both imports
        // from finishing before both have attached.
        std::optional<data::fb::Transaction> held(
            holder->begin(data::fb::TransactionOptions::writing("COMPARACONTABIL", 0)));
        CliRun first = start({"import", "ledger", january, "--no-validate"});
        CliRun second = start({"import", "ledger", january, "--no-validate"});
        // The server's monitoring table lists each attachment with its client PID; a count of 2
        // means both imports are connected.
        const bool bothAttached = eventually([&] {
            return holder
                       ->query(
                           "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID IN (?, ?)",
                           {first.processId(), second.processId()})
                       .rows[0][0]
                       .toLongLong() == 2;
        });
        // Committed before the assert, so the imports are never left blocked if the wait failed.
        held->commit();
        ASSERT_TRUE(bothAttached);
        expectClean(first.finish());
        expectClean(second.finish());
        // With 3000 records, two imports of one month must leave 3000 rows, not 6000, and the
        // second round still 3000.
        EXPECT_EQ(storedRows("1"), records); // the month once, never doubled
    }
}

TEST_F(SharedInstallation, AReaderDuringAnImportSeesTheMonthWholeOrNotAtAll)
{
    const int records = 4000;
    // The first import stores month 1 with seed 1; before is the report on it.
    expectClean(cli({"import", "ledger", document("antes.xml", 1, records, 1), "--no-validate"}));
    const QByteArray before = findings();

    // The next import stops half-way, its month deleted and half written, until the gate
    // opens; the server says when it got there.
    auto db = analysisDatabase();
    db->execute("CREATE TABLE PORTAO (ABERTO INTEGER)");
    db->execute("INSERT INTO PORTAO VALUES (0)");
    db->execute("CREATE SEQUENCE INSERIDOS");
    db->execute("CREATE SEQUENCE PARADOS");
    // After each insert INSERIDOS is incremented; at insert number records/2, here 2000, PARADOS
    // becomes 1 only the first time, and that insert waits until PORTAO.ABERTO is 1 or 60 seconds
    // pass.
    db->execute(QString("CREATE TRIGGER ESPERA FOR COMPARACONTABIL AFTER INSERT AS "
                        "DECLARE ATE TIMESTAMP; "
                        "BEGIN "
                        "  IF (GEN_ID(INSERIDOS, 1) = %1) THEN BEGIN "
                        "    ATE = DATEADD(60 SECOND TO CAST('NOW' AS TIMESTAMP)); "
                        "    IF (GEN_ID(PARADOS, 1) = 1) THEN "
                        "      WHILE (NOT EXISTS (SELECT 1 FROM PORTAO WHERE ABERTO = 1) "
                        "             AND CAST('NOW' AS TIMESTAMP) < ATE) DO BEGIN END "
                        "  END "
                        "END")
                    .arg(records / 2));
    CliRun import =
        start({"import", "ledger", document("depois.xml", 1, records, 2), "--no-validate"});
    // GEN_ID with step 0 reads PARADOS without changing it; 1 means the import is held at its
    // half.
    const bool halfWay = eventually([&] {
        return db->query("SELECT GEN_ID(PARADOS, 0) FROM RDB$DATABASE").rows[0][0].toLongLong() ==
               1;
    });
    const QByteArray during = findings();
    // The gate opens before the assert, so a failed wait doesn't leave the import held until the
    // trigger's 60 seconds run out.
    db->execute("UPDATE PORTAO SET ABERTO = 1");
    ASSERT_TRUE(halfWay);
    expectClean(import.finish());
    const QByteArray after = findings();

    // The seed-2 document changes the report, so the equality below can only hold if the
    // half-written month was invisible to the reader.
    ASSERT_NE(before, after);
    EXPECT_EQ(during, before);
    EXPECT_EQ(storedRows("1"), records);
}
