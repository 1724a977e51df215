#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

struct Outcome {
    int code = -1;
    QByteArray out;
    QString err;
    QString text() const { return QString::fromUtf8(out); }
};

// The built quintarelo-cli, started as a process on the installation of a program folder, as
// its users run it; finish() waits for it (two minutes at most) and collects what it wrote.
class CliRun {
public:
    // A wrapper ("setpriv", options, "--") runs the command under other conditions.
    CliRun(const QString& programFolder, const QStringList& arguments,
           const QStringList& wrapper = {},
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : arguments_(arguments)
    {
        QStringList command =
            wrapper +
            QStringList{QStringLiteral(QUINTARELO_CLI), "--program-folder", programFolder} +
            arguments;
        process_.setProcessEnvironment(environment);
        process_.start(command.takeFirst(), command);
    }
    qint64 processId() const { return process_.processId(); }
    bool running()
    {
        return !process_.waitForFinished(0) && process_.state() != QProcess::NotRunning;
    }
    Outcome finish()
    {
        const bool ended =
            process_.state() == QProcess::NotRunning || process_.waitForFinished(120000);
        if (!ended)
            process_.kill();
        EXPECT_TRUE(ended) << arguments_.join(' ').toStdString();
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        return {process_.exitCode(), process_.readAllStandardOutput(),
                QString::fromUtf8(process_.readAllStandardError())};
    }

private:
    QStringList arguments_;
    QProcess process_;
};

inline Outcome runCli(const QString& programFolder, const QStringList& arguments)
{
    return CliRun(programFolder, arguments).finish();
}

} // namespace testing_support
