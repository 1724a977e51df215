// Intake benchmark. Each step runs in a process of its own, so /usr/bin/time -v reports its
// time and peak memory:
//   bench_intake generate <file> [records]   writes a current-account document (100,000 records)
//   bench_intake load <file>                  XMLDoc load and carregar(…, 1) on a demo installation
//   bench_intake validate <file>              streaming validation against the fixture schema

#include "SilentSeams.h"
#include "data/DataModule.h"
#include "data/Firebird.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "intake/SchemaValidation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds the whole current-account document in memory and writes it in a single call. It prints
// the record count and byte size only after the write succeeds. It returns 1 when the file cannot
// be opened or the write is short, so a truncated document is never reported as generated.
int generate(const QString& path, int records)
{
    tools::DocumentOptions options;
    options.kind = tools::DocumentOptions::CurrentAccount;
    options.records = records;
    const QByteArray document = tools::generateDocument(options);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return 1;
    std::printf("%d records, %lld bytes\n", records, qint64(document.size()));
    return 0;
}

// Sets up a throwaway installation in a temporary folder and points the program folder at it. It
// then opens the data module with silent seams for every prompt and times two phases: the XML
// parse alone, and the carregar walk that follows it.
int load(const QString& path)
{
    QTemporaryDir dir;
    const tools::Installation inst = tools::createInstallation(
        dir.path(), {.schemaSource = QStringLiteral(QUINTARELO_FIXTURES "/xsd")});
    settings::setProgramFolder(inst.programFolder);
    bench::Silent silent;
    // The inner scope destroys the data module and the intake before data::fb::shutdown runs.
    int rows = 0;
    {
        data::TDM dm({silent, silent, silent});
        dm.DataModuleCreate();
        dm.Conexao->open();
        intake::XmlIntake intake(dm);

        QElapsedTimer timer;
        timer.start();
        intake.XMLDoc.load(path);
        // The parse time is read before carregar, so the walk time is the total minus this value.
        // For example, 900 ms in all with a 300 ms parse prints a 600 ms walk.
        const qint64 parsed = timer.elapsed();
        intake.carregar(path, intake::LoadMode::CurrentAccount);
        rows = int(intake.CdsArq1.recordCount());
        std::printf("parse %lld ms, walk %lld ms, %d rows, state %d\n", parsed,
                    timer.elapsed() - parsed, rows, intake.ESTADO_CARGA);
    }
    data::fb::shutdown();
    // A load that yields no rows fails the run, even when no exception was thrown.
    return rows > 0 ? 0 : 1;
}

// Times one schema validation against the fixture schema. An empty result means the document is
// valid and gives exit code 0.
int validate(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const intake::ValidationResult result = intake::validateAgainstSchema(
        path, QStringLiteral(QUINTARELO_FIXTURES
                             "/xsd/dadoscontabeis/AUDESP_CONTASCORRENTES_2014_A.XSD"));
    std::printf("validate %lld ms, %s\n", timer.elapsed(),
                result.isEmpty() ? "valid" : qPrintable(intake::invalidDocumentMessage(result)));
    return result.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the benchmark run without a display, and a value that is already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        // When the record count is missing, 100,000 is used. A non-numeric count turns into 0
        // through toInt.
        if (args.size() >= 3 && args[1] == QLatin1String("generate"))
            return generate(args[2], args.size() > 3 ? args[3].toInt() : 100'000);
        // The load and validate commands accept exactly one file argument.
        if (args.size() == 3 && args[1] == QLatin1String("load"))
            return load(args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("validate"))
            return validate(args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_intake: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_intake generate|load|validate <file> [records]\n");
    return 2;
}
