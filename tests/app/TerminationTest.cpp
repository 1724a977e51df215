#include "app/QtTermination.h"
#include "demo/Installation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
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

// The program, its boxes answered by default, copied into the installation's program folder.
QString installUnattended(const tools::Installation& inst)
{
    const QString program = inst.programFolder + "quintarelo";
    EXPECT_TRUE(QFile::copy(UNATTENDED_PROGRAM, program));
    return program;
}

// Whether the process has the file open within the time given.
bool opens(const QProcess& process, const QString& file, int ms)
{
    const QString wanted = QFileInfo(file).canonicalFilePath();
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(process.processId());
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(50))
        for (const QFileInfo& fd : QDir(descriptors).entryInfoList(QDir::AllEntries | QDir::System))
            if (fd.symLinkTarget() == wanted)
                return true;
    return false;
}

// A second start while the program runs says so in the users' words; the first one ends
// cleanly when the system asks it to (SIGTERM), as at logout or shutdown.
TEST(Program, ASecondStartSaysSoAndTheFirstEndsOnSigterm)
{
    QTemporaryDir dir;
    const tools::Installation inst = tools::createInstallation(dir.path());
    const QString program = installUnattended(inst);

    QProcess first;
    first.start(program);
    // Started once it has the accounting database open, its last start-up step.
    ASSERT_TRUE(opens(first, inst.accountingDatabase, 60000)) << "the first start never finished";

    QProcess second;
    second.start(program);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError())
                  .remove(QRegularExpression("^QStandardPaths[^\n]*\n")),
              "O Vivozedado Ririra já está aberto nesta instalação (ou outro programa está usando "
              "a base de dados dela).\rUse a janela que já está aberta, ou feche-a e tente "
              "novamente.\n");

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    const bool ended = first.waitForFinished(30000);
    if (!ended)
        first.kill();
    ASSERT_TRUE(ended) << "SIGTERM ignored";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// The whole program on an installation whose accounting database is gone: it says so and
// ends by itself, nobody answering anything.
TEST(Program, EndsByItselfWhenTheAccountingDatabaseCannotBeOpened)
{
    QTemporaryDir dir;
    const tools::Installation inst = tools::createInstallation(dir.path());
    ASSERT_TRUE(QFile::remove(inst.accountingDatabase));
    const QString program = installUnattended(inst);

    QProcess process;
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

// Started where the installation's KELD.INI is missing (as right after installing the
// package): it says so, and where it looked, and ends.
TEST(Program, SaysWhereItLookedForAMissingSettingsFile)
{
    QTemporaryDir dir;
    const tools::Installation inst = tools::createInstallation(dir.path());
    ASSERT_TRUE(QFile::remove(inst.programFolder + "KELD.INI"));
    const QString program = installUnattended(inst);

    QProcess process;
    process.start(program);
    ASSERT_TRUE(process.waitForStarted());
    const bool ended = process.waitForFinished(60000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "still running";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError())
                  .remove(QRegularExpression("^QStandardPaths[^\n]*\n")),
              "Arquivo KELD.INI não encontrado na pasta do programa (" + inst.programFolder +
                  ").\rO Sistema será finalizado.\n");
    EXPECT_FALSE(QFile::exists(inst.analysisDatabase)); // nothing made of empty settings
}

} // namespace
