// Validation benchmark: `quintarelo-cli validate` against `xmllint --stream --schema` over the
// same current-account documents and the same schema, in one run. Each program runs as a child
// process; its wall time (best of three) and peak resident memory (wait4) are printed with the
// ratio of the times. Targets: at most 50 MB for every size, at most 1.5 times xmllint's time.
//   bench_validate [records ...]   (default: 10 100000 400000)

#include "data/Firebird.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Measure {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = -1;
};

// One run of the command, its output discarded.
Measure runOnce(const QStringList& command)
{
    std::vector<std::string> words;
    for (const QString& word : command)
        words.push_back(word.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakMb = double(usage.ru_maxrss) / 1024.0;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The best time of three runs (the machine is shared) and the largest peak.
Measure measure(const QStringList& command)
{
    Measure best;
    best.seconds = 1e30;
    for (int i = 0; i < 3; ++i) {
        const Measure m = runOnce(command);
        best.seconds = std::min(best.seconds, m.seconds);
        best.peakMb = std::max(best.peakMb, m.peakMb);
        best.exitCode = m.exitCode;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {10, 100'000, 400'000};

    QTemporaryDir dir;
    tools::Installation inst;
    try {
        inst = tools::createInstallation(
            dir.path(), {.schemaSource = QStringLiteral(QUINTARELO_FIXTURES "/xsd")});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_validate: %s\n", e.what());
        return 1;
    }
    data::fb::shutdown();
    const QString schema = inst.xsdFolder + "/dadoscontabeis/AUDESP_CONTASCORRENTES_2014_A.XSD";

    std::printf("%10s %9s | %10s %9s | %10s %9s | %6s\n", "records", "MB", "program s", "peak MB",
                "xmllint s", "peak MB", "ratio");
    bool met = true;
    for (const int records : sizes) {
        tools::DocumentOptions options;
        options.kind = tools::DocumentOptions::CurrentAccount;
        options.records = records;
        const QString path = dir.filePath(QStringLiteral("doc-%1.xml").arg(records));
        qint64 bytes = 0;
        {
            const QByteArray document = tools::generateDocument(options);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
                return 1;
            bytes = document.size();
        }
        const Measure program = measure({QStringLiteral(QUINTARELO_CLI), "--program-folder",
                                         inst.programFolder, "validate", path});
        const Measure xmllint =
            measure({"/usr/bin/xmllint", "--noout", "--stream", "--schema", schema, path});
        const double ratio = program.seconds / xmllint.seconds;
        std::printf("%10d %9.1f | %10.2f %9.1f | %10.2f %9.1f | %6.2f%s\n", records,
                    double(bytes) / 1e6, program.seconds, program.peakMb, xmllint.seconds,
                    xmllint.peakMb, ratio,
                    program.exitCode != 0 || xmllint.exitCode != 0 ? "  (a run failed)" : "");
        QFile::remove(path);
        met = met && program.peakMb <= 50 && program.exitCode == 0;
        // A document of a few records takes both programs only their start-up.
        if (records >= 10'000)
            met = met && ratio <= 1.5;
    }
    std::printf("%s\n", met ? "targets met: <= 50 MB, <= 1.5 x xmllint"
                            : "TARGETS NOT MET: <= 50 MB, <= 1.5 x xmllint");
    return met ? 0 : 1;
}
