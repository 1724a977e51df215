// Two workstations on one installation shared through a Firebird server: this process runs a
// window as one of them, the batch command the other. What the window shows after its own
// import - grid, summary, report, workbook - is what a fresh read shows at that moment.
#include "analysis/FrmContaCorrente.h"
#include "analysis/FrmCorrenteMes.h"
#include "analysis/Reports.h"
#include "cli/CliRun.h"
#include "data/DataModule.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "presentation/FrozenColumnsView.h"
#include "presentation/TextTable.h"
#include "presentation/Workbook.h"
#include "settings/Paths.h"
#include "support/FirebirdServer.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testing_support::CliRun;
using testing_support::Outcome;

namespace {

// Each test gets a new installation in a temporary folder, pointed at the Firebird server. The
// window's data module and the CLI process both reach the same database through that
// installation's program folder.
struct SharedInstallation : testing_support::OnFirebirdServer {
    QTemporaryDir dir;
    tools::Installation inst;
    testing_support::ScriptedEnvironment seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;

    void SetUp() override
    {
        OnFirebirdServer::SetUp();
        // Stops here if the server fixture failed, so nothing is created against a missing server.
        if (HasFatalFailure())
            return;
        inst = tools::createInstallation(
            dir.path(), {.server = server().host(), .schemaSource = QUINTARELO_FIXTURES "/xsd"});
        settings::setProgramFolder(inst.programFolder);
        dm = std::make_unique<data::TDM>(seams.env());
        dm->DataModuleCreate();
        dm->Conexao->open();
        intake = std::make_unique<intake::XmlIntake>(*dm);
    }
    void TearDown() override
    {
        // `intake` was built on `*dm`, so it is released before the data module.
        intake.reset();
        dm.reset();
        // Clears the program folder so that later tests do not read this installation's settings.
        settings::setProgramFolder({});
    }

    QString document(const QString& name, int month, const std::vector<int>& discontinuities = {})
    {
        tools::DocumentOptions o;
        o.kind = tools::DocumentOptions::CurrentAccount;
        o.month = month;
        // Thirty records per document; the window is expected to show 30 rows after its import.
        o.records = 30;
        o.discontinuities = discontinuities;
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, because this helper returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tools::generateDocument(o));
        return path;
    }

    // The other workstation.
    Outcome cli(const QStringList& arguments)
    {
        // Runs the batch command on the same program folder, so it works on the database the
        // window uses.
        const Outcome run = CliRun(inst.programFolder, arguments).finish();
        EXPECT_EQ(run.code, 0) << arguments.join(' ').toStdString() << run.err.toStdString();
        return run;
    }

    // This workstation's import, through the window's own controls, without validation.
    void importInWindow(analysis::AnalysisWindow& window, const QString& path)
    {
        window.EdtArq1->setText(path);
        // Queued before the click so that the question the import asks is answered No.
        seams.dialogs.answers.push_back(ui::Answer::No);
        QTest::mouseClick(window.btnok, Qt::LeftButton);
    }

    // What the window shows, said every way it can be said, against a fresh read.
    void expectAsFreshRead(analysis::AnalysisWindow& window, const QString& name)
    {
        const presentation::ResultView& view = window.analysis().view();
        const Outcome fresh = cli({"findings", name});
        EXPECT_EQ(QString::fromUtf8(presentation::textTable(view, presentation::TextForm::Tsv)),
                  fresh.text());

        const QString summary = seams.dialogs.shown.back().text;
        // The fresh TSV marks each differing row with a "\tDF\t" cell; the summary's count must
        // equal theirs.
        EXPECT_TRUE(summary.contains(QString("Foram encontrados %1 registro(s) com diferença")
                                         .arg(fresh.text().count("\tDF\t"))))
            << summary.toStdString();
        // Only the current-account analysis reports nonzero initial balances ("NE"). The pair
        // summary has no such line.
        if (name == "current") {
            EXPECT_TRUE(summary.contains(QString("Foram encontrados %1 registro(s) com saldo "
                                                 "inicial diferente de 0")
                                             .arg(fresh.text().count("\tNE\t"))))
                << summary.toStdString();
        }

        const QString shownPdf = dir.filePath("janela.pdf"), freshPdf = dir.filePath("cli.pdf");
        ASSERT_TRUE(
            analysis::saveReportPdf(shownPdf, window.analysis().description().report(), view, *dm));
        cli({"report", name, "--pdf", freshPdf});
        // The printed PDFs are compared page by page: the window's report against the one the CLI
        // prints.
        EXPECT_EQ(testing_support::PrintedPdf(shownPdf).pages(),
                  testing_support::PrintedPdf(freshPdf).pages());

        const QString shownSheet = dir.filePath("janela.xlsx");
        const QString freshSheet = dir.filePath("cli.xlsx");
        QFile f(shownSheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(presentation::workbook(view, window.analysis().description().sheet()));
        f.close();
        cli({"findings", name, "--format", "xlsx", "--output", freshSheet});
        EXPECT_EQ(testing_support::readSheet(shownSheet).cells,
                  testing_support::readSheet(freshSheet).cells);
    }
};

} // namespace

TEST_F(SharedInstallation, AfterItsImportAWindowShowsWhatTheOtherWorkstationStoredToo)
{
    // Opened before the other workstation imports, so any row it shows later must come from a
    // reread after its own import.
    analysis::TFrmContaCorrente window(*dm, *intake);
    window.show(); // opened on the empty table
    ASSERT_EQ(window.DBGrid1->model()->rowCount(), 0);

    // The other workstation stores month 1 and the window imports month 2 with a discontinuity at
    // record 3.
    cli({"import", "current", document("cc01.xml", 1), "--no-validate"});
    importInWindow(window, document("cc02.xml", 2, {3}));
    EXPECT_EQ(window.DBGrid1->model()->rowCount(), 30);
    expectAsFreshRead(window, "current");

    // The tag list is read with the rows: the stored tags in the database's order.
    QStringList tags{QString()};
    // Skips the header with `mid(1)`, then adds each first-column tag uppercased, dropping only
    // repeats of the previous line. This expects the rows to be grouped by tag, after the leading
    // empty entry.
    for (const QString& line : cli({"findings", "current"}).text().split('\n').mid(1))
        if (!line.isEmpty() && tags.last() != line.section('\t', 0, 0).toUpper())
            tags << line.section('\t', 0, 0).toUpper();
    QStringList listed;
    for (int i = 0; i < window.cbtag->count(); ++i)
        listed << window.cbtag->itemText(i);
    EXPECT_EQ(listed, tags);
}

TEST_F(SharedInstallation, ASameMonthWindowPairsWithTheOtherWorkstationsSlot)
{
    analysis::TFrmCorrenteMes window(*dm, *intake);
    window.show();
    const QString march = document("cc03.xml", 3);
    // The other workstation fills slot 1 with the same file the window then imports into the other
    // slot. The pair therefore has zero differences.
    cli({"import", "pair", "--slot", "1", march, "--no-validate"});
    window.CbTipo->setCurrentIndex(1);
    importInWindow(window, march);
    expectAsFreshRead(window, "pair");
    EXPECT_TRUE(seams.dialogs.shown.back().text.contains(
        "Foram encontrados 0 registro(s) com diferença de saldo."));
}
