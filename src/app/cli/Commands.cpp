#include "app/cli/Commands.h"

#include "analysis/Analysis.h"
#include "analysis/Reports.h"
#include "app/cli/Console.h"
#include "app/cli/ConsoleDialogs.h"
#include "app/cli/ConsoleWaits.h"
#include "data/DataModule.h"
#include "errors/AppException.h"
#include "intake/XmlIntake.h"
#include "presentation/Filter.h"
#include "presentation/SpreadsheetExport.h"
#include "presentation/TextTable.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QDir>

namespace cli {

namespace {

class ConsoleTermination : public ui::Termination {
public:
    void requestTermination() override { requested_ = true; }
    bool terminationRequested() const override { return requested_; }

private:
    bool requested_ = false;
};

// The seams of one run and the data module on them.
struct Session {
    Session(Console& console, const Invocation& invocation)
        : console(console), dialogs(console), waits(console),
          errorDialogs(console, ConsoleDialogs::Routing::AllToError), handler(errorDialogs),
          dm({dialogs, waits, termination})
    {
        dialogs.answer(intake::kValidationQuestion,
                       invocation.validate ? ui::Answer::Yes : ui::Answer::No);
        dialogs.requireSchema(invocation.validate);
        if (invocation.command == Command::Validate && !invocation.firstErrorOnly)
            dialogs.listErrors(true);
        if (invocation.command == Command::Clear) // confirmed by --yes
            dialogs.answer(analysis::analysisNamed(invocation.analysis)->clearQuestion,
                           ui::Answer::Yes);
    }

    // The program's start-up: the analysis database (created when missing) and the accounting
    // connection, which reads the fiscal year and builds the schema base names. False after a
    // failure, its messages written.
    bool open();
    // What validation needs: the settings, for the configured year that names the schema
    // files. The databases stay closed, so a document can be checked while the program holds
    // them, and the command's memory is the validator's.
    bool openSettings();
    int run(const Invocation& invocation);
    bool settingsFound();

    Console& console;
    ConsoleDialogs dialogs;
    ConsoleWaits waits;
    ConsoleTermination termination;
    // What no operation catches is worded as the program's exception handler words it.
    ConsoleDialogs errorDialogs;
    errors::TfrmAppException handler;
    data::TDM dm;
};

// The rows as the grid shows them after the window opens, under "Mostrar apenas registros com
// Inconsistências" or under the filter panel's search.
void readRows(analysis::Analysis& analysis, const Invocation& invocation)
{
    analysis.reopen();
    const analysis::AnalysisDescription& d = analysis.description();
    if (invocation.onlyInconsistencies || !invocation.search.isEmpty()) {
        analysis.view().setFilter(invocation.onlyInconsistencies
                                      ? d.onlyInconsistencies()
                                      : d.searchFilter(invocation.search));
        analysis.view().setFiltered(true);
    }
}

void writeFindings(analysis::Analysis& analysis, const Invocation& invocation, Console& console)
{
    using presentation::TextForm;
    const presentation::ResultView& view = analysis.view();
    const QByteArray bytes =
        invocation.format == Format::Xlsx
            ? presentation::workbook(view, analysis.description().sheet())
            : presentation::textTable(view, invocation.format == Format::Csv ? TextForm::Csv
                                                                             : TextForm::Tsv);
    if (invocation.output.isEmpty())
        console.outBytes(bytes);
    else
        presentation::saveToFile(invocation.output, bytes);
}

bool Session::settingsFound()
{
    // Without it the start-up would go on to create a database at a path built from empty
    // settings.
    if (settings::settingsFileFound())
        return true;
    console.err(settings::settingsFileMissingMessage() +
                QStringLiteral(" Indique a pasta com --program-folder.\n"));
    return false;
}

bool Session::openSettings()
{
    if (!settingsFound())
        return false;
    try {
        dm.buildSchemaBaseNames();
    } catch (const std::exception& e) {
        handler.AppException(nullptr, e);
        return false;
    }
    return true;
}

bool Session::open()
{
    if (!settingsFound())
        return false;
    dialogs.hold();
    try {
        dm.DataModuleCreate();
        if (!termination.terminationRequested())
            dm.Conexao->open();
    } catch (const std::exception& e) {
        const auto* driver = dynamic_cast<const data::fb::DriverError*>(&e);
        if (driver && driver->heldByAnotherProcess()) {
            // What the start-up said on the way (database not found, ...) would mislead.
            dialogs.discard();
            console.err(data::installationInUseMessage() + QLatin1Char('\n'));
        } else {
            dialogs.release();
            handler.AppException(nullptr, e);
        }
        return false;
    }
    dialogs.release();
    return !termination.terminationRequested();
}

int Session::run(const Invocation& invocation)
{
    intake::XmlIntake intake(dm);
    std::optional<analysis::Analysis> analysis;
    if (const auto* description = analysis::analysisNamed(invocation.analysis))
        analysis.emplace(*description, dm, intake);
    try {
        switch (invocation.command) {
        case Command::Help: // answered before the installation is opened
            break;
        case Command::Validate:
            if (!intake.validateWithoutLoading(invocation.files.first()))
                return kRefused;
            console.out(QStringLiteral("OK\n"));
            break;
        case Command::Import:
            for (int i = 0; i < invocation.files.size(); ++i) {
                if (i > 0)
                    console.out(QStringLiteral("\n"));
                if (!analysis->importDocument(invocation.files[i], invocation.slot))
                    return kRefused;
            }
            break;
        case Command::Findings:
            readRows(*analysis, invocation);
            writeFindings(*analysis, invocation, console);
            break;
        case Command::Clear:
            analysis->clearAll();
            break;
        case Command::Report: {
            readRows(*analysis, invocation);
            const std::optional<int> pages = analysis::saveReportPdf(
                invocation.pdf, analysis->description().report(), analysis->view(), dm);
            if (!pages)
                return kRefused;
            console.out(QStringLiteral("Relatório gravado em %1 (%2 página(s)).\n")
                            .arg(QDir::toNativeSeparators(invocation.pdf))
                            .arg(*pages));
            break;
        }
        }
    } catch (const SchemaNotFound& e) {
        console.err(e.message() + QLatin1Char('\n'));
        return kUnusable;
    } catch (const std::exception& e) {
        handler.AppException(nullptr, e);
        return kRefused;
    }
    return kDone;
}

int execute(const Invocation& invocation, Console& console)
{
    if (!invocation.programFolder.isEmpty())
        settings::setProgramFolder(invocation.programFolder);
    Session session(console, invocation);
    if (!(invocation.command == Command::Validate ? session.openSettings() : session.open()))
        return kUnusable;
    return session.run(invocation);
}

} // namespace

int run(const QStringList& arguments, Console& console)
{
    Invocation invocation;
    try {
        invocation = parseArguments(arguments);
    } catch (const UsageError& e) {
        console.err(QStringLiteral("quintarelo-cli: ") + e.message() + QLatin1Char('\n'));
        return kUnusable;
    }
    if (invocation.command == Command::Help) {
        console.out(invocation.help);
        return kDone;
    }
    return execute(invocation, console);
}

} // namespace cli
