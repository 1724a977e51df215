#include "app/QtTermination.h"
#include "demo/Installation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the main loop through the termination object; a loop that does not end by itself is
// ended by the watchdog with 99.
int runLoop(app::QtTermination& termination)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    return termination.exec();
}

TEST(QtTermination, RequestBeforeTheLoopEndsItWhenItRuns)
{
    app::QtTermination termination;
    termination.requestTermination();
    EXPECT_TRUE(termination.terminationRequested());
    EXPECT_EQ(runLoop(termination), 0);
}

TEST(QtTermination, RequestSurvivesAMessageBoxLoopBeforeTheMainLoop)
{
    app::QtTermination termination;
    termination.requestTermination();
    { // a box shown at start-up runs a loop of its own, which takes the queued quit
        QEventLoop box;
        QTimer::singleShot(20, &box, &QEventLoop::quit);
        box.exec();
    }
    EXPECT_EQ(runLoop(termination), 0);
}

TEST(QtTermination, RequestFromAHandlerEndsTheRunningLoop)
{
    app::QtTermination termination;
    QTimer click;
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] { termination.requestTermination(); });
    click.start(10);
    EXPECT_EQ(runLoop(termination), 0);
}

// The whole program on an installation whose accounting database is gone: it says so and
// ends by itself, nobody answering anything.
TEST(Program, EndsByItselfWhenTheAccountingDatabaseCannotBeOpened)
{
    QTemporaryDir dir;
    const tools::Installation inst = tools::createInstallation(dir.path());
    ASSERT_TRUE(QFile::remove(inst.accountingDatabase));
    const QString program = inst.programFolder + "quintarelo";
    ASSERT_TRUE(QFile::copy(QUINTARELO_EXECUTABLE, program));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUINTARELO_AUTO_ANSWER", "1");
    process.setProcessEnvironment(env);
    process.start(program);
    ASSERT_TRUE(process.waitForStarted());
    const bool ended = process.waitForFinished(60000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "still running";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(said.contains("Erro ao Efetuar a Conexao com a Base de Dados!"))
        << said.toStdString();
    EXPECT_TRUE(QFile::exists(inst.analysisDatabase)); // the data module did its part first
}

} // namespace
