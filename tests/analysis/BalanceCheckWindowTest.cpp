/*
 * Checks the balance-check window against two generated months, the second with one fault of each
 * kind. It covers which controls the window hides, its column titles, five rows coloured by code,
 * the per-code summary, the month and code filters, and the detail text. SetUp stores the books
 * through ledger and current-account analyses that go out of scope before the test opens the
 * window. The test then releases the window, intake and dm and runs the batch command. Its
 * tab-separated output must equal the grid's rows under a header of the same titles.
 */
#include "analysis/FrmConferencia.h"
#include "analysis/TitleBar.h"
#include "cli/CliRun.h"
#include "demo/ChartOfAccounts.h"
#include "demo/DocumentGenerator.h"
#include "presentation/FrozenColumnsView.h"
#include "presentation/Palette.h"
#include "support/InstalledProgram.h"
#include "support/QStringPrinter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// "Conferência do Balancete" on an installation whose ledger and current-account windows
// stored two months of generated books, the second with a fault of each kind.
struct BalanceCheckWindow : testing_support::InstalledProgram {
    void SetUp() override
    {
        InstalledProgram::SetUp();
        analysis::Analysis ledger(analysis::ledgerAnalysis(), *dm, *intake);
        analysis::Analysis current(analysis::currentAccountAnalysis(), *dm, *intake);
        for (int month = 1; month <= 2; ++month) {
            tools::DocumentOptions books;
            books.month = month;
            books.records = int(tools::chartOfAccounts().size());
            tools::DocumentOptions currents = books;
            currents.kind = tools::DocumentOptions::CurrentAccount;
            currents.records = 60;
            if (month == 2) {
                books.movementErrors = {1};
                books.unbalanced = {176};
                books.invertedBalances = {217};
                currents.mismatchedMovements = {5};
            }
            // Two No answers each month, one for each import below, so neither import stops to
            // validate.
            seams.dialogs.answers = {ui::Answer::No, ui::Answer::No};
            ASSERT_TRUE(ledger.importDocument(writeFile("l.xml", tools::generateDocument(books))));
            ASSERT_TRUE(
                current.importDocument(writeFile("c.xml", tools::generateDocument(currents))));
        }
    }

    // The rows the grid shows, as the batch command writes them: tab-separated, amounts with
    // a point, nothing for NULL.
    static QStringList rows(analysis::TFrmConferencia& frm)
    {
        const presentation::ResultView& view = frm.analysis().view();
        QStringList out;
        for (int r = 0; r < view.rowCount(); ++r) {
            QStringList cells;
            // Cells follow the result set's field order and each field's kind, the layout the
            // batch command's output is compared against.
            for (const presentation::Field& f : frm.analysis().CdsCompara().fields()) {
                const QVariant v = view.value(r, f.name);
                // Amounts print with a point whatever the locale; other values print as their
                // string, which is empty for NULL.
                cells << (f.kind == presentation::FieldKind::Amount
                              ? v.value<data::Amount>().toPlainText()
                              : v.toString());
            }
            out << cells.join('\t');
        }
        return out;
    }
};

} // namespace

TEST_F(BalanceCheckWindow, ListsFindingsByMonthAndKindAsTheBatchCommandDoes)
{
    auto frm = std::make_unique<analysis::TFrmConferencia>(*dm, *intake);
    frm->resize(1200, 600);
    frm->show();
    EXPECT_EQ(frm->windowTitle(), "Conferência do Balancete");
    EXPECT_EQ(frm->titleBar->text(), "Conferência do Balancete");
    // Nothing to import or clear; no view of inconsistencies: every row is one.
    for (QWidget* hidden : std::initializer_list<QWidget*>{frm->EdtArq1, frm->btnok, frm->RzBitBtn1,
                                                           frm->RadioButton1, frm->RadioButton2})
        EXPECT_TRUE(hidden->isHidden()) << hidden->metaObject()->className();
    EXPECT_TRUE(frm->RzBitBtn3->isVisible());
    EXPECT_TRUE(frm->BtnExportar->isVisible());

    QStringList titles;
    for (int c = 0; c < frm->DBGrid1->model()->columnCount(); ++c)
        if (!frm->DBGrid1->isColumnHidden(c))
            titles << frm->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    const QStringList columns{"Mês",        "Entidade",        "Conta Contábil", "Nome da Conta",
                              "Tag",        "Conteúdo da Tag", "Verificação",    "Esperado",
                              "Encontrado", "Diferença",       "Descrição"};
    EXPECT_EQ(titles, columns);

    const QStringList all = rows(*frm);
    // Five rows: the CC mismatch, the MV grouping account, the IN inverted leaf, and two BL rows
    // for the unbalanced leaf, which breaks both the final and the movement totals.
    ASSERT_EQ(all.size(), 5);
    const presentation::ResultView& view = frm->analysis().view();
    for (int r = 0; r < view.rowCount(); ++r) {
        const QString code = view.value(r, "SITUACAO").toString();
        // IN rows take the warning colour; every other code takes the difference colour.
        EXPECT_EQ(view.index(r, 0).data(Qt::BackgroundRole).value<QColor>(),
                  code == "IN" ? presentation::colour::warning : presentation::colour::difference)
            << code.toStdString();
    }
    // Counts by code, 1 + 2 + 1 + 1 = 5, matching the rows above.
    EXPECT_EQ(frm->LblResumo->text(),
              "MV: 1 movimento(s) que não conferem;  BL: 2 total(is) do balancete que não "
              "fecham;  CC: 1 soma(s) de contas correntes diferentes da conta contábil;  IN: 1 "
              "saldo(s) invertido(s)");

    // The lists narrow the rows at once, each to its value; the count follows.
    frm->CbVerificacao->setCurrentText("BL");
    // Code BL keeps its two rows. The summary counts only the rows shown, so MV drops to 0.
    EXPECT_EQ(view.rowCount(), 2);
    EXPECT_TRUE(frm->LblResumo->text().startsWith("MV: 0 movimento(s) que não conferem;  BL: 2"));
    frm->CbMes->setCurrentText("1");
    // Month 1 holds no faults, so with BL still chosen nothing is left.
    EXPECT_EQ(view.rowCount(), 0);
    // Index 0 lifts the code filter. With month 2 chosen every row returns, since all five rows
    // are in month 2.
    frm->CbVerificacao->setCurrentIndex(0);
    frm->CbMes->setCurrentText("2");
    EXPECT_EQ(rows(*frm), all);
    frm->CbMes->setCurrentIndex(0);
    // Selecting the last row shows its description in DBText1.
    frm->DBGrid1->setCurrentIndex(view.index(4, 0));
    EXPECT_EQ(frm->DBText1->text(), view.value(4, "DESCSITUACAO").toString());

    // The batch command, once the window let the database go, lists the same rows.
    frm.reset();
    // The window was built over dm and intake, so it is destroyed before them.
    intake.reset();
    dm.reset();
    const testing_support::Outcome listed =
        testing_support::runCli(inst.programFolder, {"findings", "check"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    // The header line comes first, then the five rows, each ending in a newline.
    EXPECT_EQ(listed.text(), (QStringList{columns.join('\t')} + all).join('\n') + '\n');
}
