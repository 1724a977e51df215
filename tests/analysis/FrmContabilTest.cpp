#include "analysis/FrmContabil.h"

#include "ShownGrid.h"
#include "demo/ChartOfAccounts.h"
#include "demo/DocumentGenerator.h"
#include "presentation/FrozenColumnsView.h"
#include "support/InstalledProgram.h"
#include "support/PreviewProbe.h"
#include "support/SheetReader.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using analysis::TFrmContabil;
using tools::DocumentOptions;

namespace {

// The ledger window on a demo installation, with January and February imported through its
// own button: record 3 breaks continuity in February, record 5 appears only in February.
struct LedgerWindow : testing_support::InstalledProgram {
    TFrmContabil* frm = nullptr;

    void SetUp() override
    {
        InstalledProgram::SetUp();
        frm = new TFrmContabil(*dm, *intake);
        frm->resize(1200, 600);
        frm->show();
        for (int month = 1; month <= 2; ++month) {
            DocumentOptions o;
            o.month = month;
            o.records = 8;
            if (month == 2)
                o.discontinuities = {3};
            if (month == 1)
                o.missingKeys = {5};
            importThroughButton(o);
        }
    }
    void TearDown() override
    {
        delete frm;
        InstalledProgram::TearDown();
    }

    void importThroughButton(const DocumentOptions& options)
    {
        const QString path = writeFile(QString("ledger-%1.xml").arg(options.month),
                                       tools::generateDocument(options));
        seams.dialogs.files.push_back(path);
        frm->EdtArq1ButtonClick();
        ASSERT_EQ(frm->EdtArq1->text(), path);
        seams.dialogs.answers.push_back(ui::Answer::Yes); // validate
        QTest::mouseClick(frm->btnok, Qt::LeftButton);
    }

    QAbstractItemModel* grid() { return frm->DBGrid1->model(); }
    QStringList column(const QString& field) { return shownColumn(*frm, field); }
    void typeInto(QWidget* edit, const QString& text) { QTest::keyClicks(edit, text); }
};

QString code(int record)
{
    return tools::chartOfAccounts()[record].code;
}

} // namespace

TEST_F(LedgerWindow, ImportFillsTheGridAndTheDescriptionFollowsTheCurrentRow)
{
    EXPECT_EQ(grid()->rowCount(), 8);
    EXPECT_TRUE(frm->DBGrid1->isEnabled());
    EXPECT_TRUE(seams.dialogs.shown.back().text.startsWith("Importação do XML Concluída!!!"));

    // Titles and widths of the grid.
    const QAbstractItemModel* m = grid();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Entidade");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Conta Contábil");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Nome da Conta");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Saldo Inicial Mês 01");
    EXPECT_EQ(m->headerData(58, Qt::Horizontal).toString(), "Saldo Final Mês 14");
    EXPECT_EQ(frm->DBGrid1->columnWidth(0), 45);
    EXPECT_EQ(frm->DBGrid1->columnWidth(1), 84);
    EXPECT_EQ(frm->DBGrid1->columnWidth(55), 100);
    EXPECT_TRUE(frm->DBGrid1->isColumnHidden(59));   // SITUACAO
    EXPECT_TRUE(frm->DBGrid1->isColumnHidden(60));   // DESCSITUACAO
    EXPECT_EQ(frm->DBGrid1->frozenColumnCount(), 3); // entity, account and name stay in view

    const int row3 = int(column("CONTACONTABIL").indexOf(code(3)));
    frm->DBGrid1->setCurrentIndex(grid()->index(row3, 1));
    EXPECT_EQ(frm->DBText1->text(),
              "SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO");
    const int row5 = int(column("CONTACONTABIL").indexOf(code(5)));
    frm->DBGrid1->setCurrentIndex(grid()->index(row5, 1));
    EXPECT_EQ(frm->DBText1->text(), QStringLiteral("SALDO INICIAL DE FEVEREIRO DIFERENTE DE ZERO E "
                                                   "NÃO ENCONTRADO SALDO FINAL EM JANEIRO"));
    frm->DBGrid1->setCurrentIndex(grid()->index(row3 == 0 ? 1 : 0, 1));
    EXPECT_EQ(frm->DBText1->text(), "");

    // Row colours come from the model: red for "DF", silver for "NE".
    EXPECT_EQ(grid()->index(row3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(grid()->index(row5, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(192, 192, 192));
}

TEST_F(LedgerWindow, FiltersTypedWithEnterAndTheTwoViews)
{
    // Letters never reach the digit-only edits; Enter filters.
    typeInto(frm->EdtConta, "x" + code(3).left(9));
    EXPECT_EQ(frm->EdtConta->text(), code(3).left(9));
    QTest::keyClick(frm->EdtConta, Qt::Key_Return);
    EXPECT_EQ(column("CONTACONTABIL"), QStringList{code(3)});

    typeInto(frm->EdtEntidade, "1a2");
    EXPECT_EQ(frm->EdtEntidade->text(), "12");
    frm->EdtEntidade->clear();
    frm->EdtConta->clear();

    // The name edit turns what is typed upper case; it matches anywhere in the name.
    const QString title = tools::chartOfAccounts()[4].title;
    const QString word = title.section(' ', 0, 0).toLower();
    typeInto(frm->EdtNome, word);
    EXPECT_EQ(frm->EdtNome->text(), word.toUpper());
    QTest::keyClick(frm->EdtNome, Qt::Key_Enter);
    EXPECT_TRUE(column("NOME_CONPLA").contains(title));
    for (const QString& name : column("NOME_CONPLA"))
        EXPECT_TRUE(name.contains(word.toUpper()));

    // Only inconsistencies replaces the typed filter; "Mostrar todos" shows every row again.
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(column("CONTACONTABIL"), QStringList{code(3)});
    QTest::mouseClick(frm->RadioButton1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid()->rowCount(), 8);

    // All edits empty and "Filtrar": no filter, radio buttons untouched.
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    frm->EdtNome->clear();
    QTest::mouseClick(frm->BTNFILTRAR, Qt::LeftButton);
    EXPECT_EQ(grid()->rowCount(), 8);
    EXPECT_TRUE(frm->RadioButton2->isChecked());

    // A filter that hides every row leaves nothing to print.
    typeInto(frm->EdtConta, "999");
    QTest::keyClick(frm->EdtConta, Qt::Key_Return);
    EXPECT_EQ(grid()->rowCount(), 0);
    QTest::mouseClick(frm->RzBitBtn3, Qt::LeftButton);
    EXPECT_EQ(seams.dialogs.shown.back().text, "Não há informações para Imprimir!!!");
    EXPECT_EQ(seams.dialogs.shown.back().icon, ui::Icon::Warning);
}

TEST_F(LedgerWindow, ImprimirDadosPreviewsTheRowsTheGridShows)
{
    // Eight rows of one entity, four to a page; under "Mostrar apenas registros com
    // Inconsistências" one row, one page.
    testing_support::PreviewProbe all;
    all.arm();
    QTest::mouseClick(frm->RzBitBtn3, Qt::LeftButton);
    ASSERT_TRUE(all.opened);
    EXPECT_EQ(all.pages, 2);
    EXPECT_TRUE(all.maximised);
    EXPECT_NEAR(all.zoom, 0.8, 1e-9);
    EXPECT_EQ(all.docName, "Report");
    EXPECT_EQ(all.pageLayout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(all.pageLayout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(all.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));
    EXPECT_EQ(all.outputFile, ""); // the ledger report presets no file
    EXPECT_TRUE(seams.waits.texts.endsWith(QString::fromUtf8("100% Concluído...")));

    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    testing_support::PreviewProbe differences;
    differences.arm();
    QTest::mouseClick(frm->RzBitBtn3, Qt::LeftButton);
    ASSERT_TRUE(differences.opened);
    EXPECT_EQ(differences.pages, 1);
}

TEST_F(LedgerWindow, TitleClicksSortAndAnImportRestoresTheKeyOrder)
{
    QHeaderView* header = frm->DBGrid1->horizontalHeader();
    QStringList codes = column("CONTACONTABIL");
    QStringList ascending = codes;
    std::sort(ascending.begin(), ascending.end());
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    EXPECT_FALSE(header->isSortIndicatorShown()); // the key order
    emit header->sectionClicked(1);
    EXPECT_EQ(column("CONTACONTABIL"), ascending);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(1);
    EXPECT_EQ(column("CONTACONTABIL"), descending);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(frm->DBGrid1->currentIndex().row(), 0);
    emit header->sectionClicked(2);
    QStringList names = column("NOME_CONPLA");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // An import shows every row, in key order, and the radio buttons say so.
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    DocumentOptions march;
    march.month = 3;
    march.records = 8;
    importThroughButton(march);
    EXPECT_EQ(column("CONTACONTABIL"), ascending); // ENTIDADE;CONTACONTABIL again
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_TRUE(frm->RadioButton1->isChecked());
}

TEST_F(LedgerWindow, ClearingEmptiesTheGridOnlyOnYes)
{
    seams.dialogs.answers.push_back(ui::Answer::No);
    QTest::mouseClick(frm->RzBitBtn1, Qt::LeftButton);
    EXPECT_EQ(grid()->rowCount(), 8);
    seams.dialogs.answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(frm->RzBitBtn1, Qt::LeftButton);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(seams.dialogs.shown.back().text, "Operação Concluída!!!");
}

TEST_F(LedgerWindow, ExportWritesTheRowsTheGridShows)
{
    EXPECT_EQ(frm->BtnExportar->text(), "Exportar Planilha");
    EXPECT_EQ(frm->BtnExportar->size(), frm->RzBitBtn3->size());
    EXPECT_EQ(frm->BtnExportar->property("Tag"), 99);

    // Sorted by name descending, then narrowed to the inconsistencies: one row.
    emit frm->DBGrid1->horizontalHeader()->sectionClicked(2);
    emit frm->DBGrid1->horizontalHeader()->sectionClicked(2);
    const QStringList names = column("NOME_CONPLA");
    const QString workbook = dir.filePath("todas.xlsx");
    seams.dialogs.saveFiles.push_back(workbook);
    QTest::mouseClick(frm->BtnExportar, Qt::LeftButton);
    EXPECT_EQ(seams.dialogs.shown.back().text, "Operação Concluída!!!");
    EXPECT_EQ(seams.dialogs.shown.back().icon, ui::Icon::Information);
    const testing_support::Sheet all = testing_support::readSheet(workbook);
    EXPECT_EQ(all.name, "Contas Contábeis");
    EXPECT_EQ(all.frozenAt, "D2"); // entity, account and name stay in sight
    EXPECT_EQ(all.rows, 9);
    for (int r = 0; r < names.size(); ++r)
        EXPECT_EQ(all.at(QString("C%1").arg(r + 2)).value, names[r]);

    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    const QString csv = dir.filePath("diferencas.csv");
    seams.dialogs.saveFiles.push_back(csv);
    QTest::mouseClick(frm->BtnExportar, Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 3); // the header, the one "DF" row, the end of the last line
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF"
                                    "Entidade;Conta Contábil;Nome da Conta;"));
    EXPECT_TRUE(lines[1].startsWith("12345;" + code(3) + ";")) << lines[1].toStdString();
}

// Tab walks through every control as the window reads, the filters and the views included, and
// goes on past the grid; the arrows move within the grid and between the two views.
TEST_F(LedgerWindow, TabGoesThroughEveryControlInReadingOrder)
{
    auto* browse = frm->findChild<QToolButton*>();
    const QWidgetList reading{frm->EdtArq1,   browse,           frm->btnok,       frm->RzBitBtn1,
                              frm->RzBitBtn3, frm->BtnExportar, frm->EdtEntidade, frm->EdtConta,
                              frm->EdtNome,   frm->BTNFILTRAR,  frm->DBGrid1,     frm->RadioButton1,
                              frm->EdtArq1};
    const QWidgetList walked = tabWalk(*frm, reading.size());
    EXPECT_EQ(walked, reading);

    frm->DBGrid1->setFocus();
    frm->DBGrid1->setCurrentIndex(grid()->index(0, 0));
    QTest::keyClick(frm->DBGrid1, Qt::Key_Right);
    QTest::keyClick(frm->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(frm->DBGrid1->currentIndex(), grid()->index(1, 1));

    // The checked view is the group's stop; an arrow moves to the other one and shows it.
    frm->RadioButton1->setFocus();
    QTest::keyClick(frm->RadioButton1, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), frm->RadioButton2);
    EXPECT_TRUE(frm->RadioButton2->isChecked());
    EXPECT_EQ(grid()->rowCount(), 1); // the one "DF" row
}

// Names read whole: the name column widens to the longest name in view when the grid fills,
// within its widest; every title fits its column, the sorted one with its arrow.
TEST_F(LedgerWindow, ColumnsFitTheNamesInViewAndEveryTitle)
{
    const int nameColumn = frm->analysis().CdsCompara().fieldIndex("NOME_CONPLA");
    const QFontMetrics metrics(frm->DBGrid1->font());
    int longest = 0;
    for (const QString& name : column("NOME_CONPLA"))
        longest = qMax(longest, metrics.horizontalAdvance(name));
    ASSERT_GT(longest, 200); // wider than the column's own width
    EXPECT_GE(frm->DBGrid1->columnWidth(nameColumn), qMin(longest, 360));
    EXPECT_LE(frm->DBGrid1->columnWidth(nameColumn), 360);

    QHeaderView* header = frm->DBGrid1->horizontalHeader();
    emit header->sectionClicked(frm->analysis().CdsCompara().fieldIndex("SALDOFINAL1"));
    for (int c = 0; c < grid()->columnCount(); ++c) {
        if (!frm->DBGrid1->isColumnHidden(c)) {
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
        }
    }
}

// After a clear the grid may stay scrolled to months that are empty now; the next import shows
// the first ones again.
TEST_F(LedgerWindow, AnImportScrollsBackToTheFirstMonths)
{
    QScrollBar* sideways = frm->DBGrid1->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    seams.dialogs.answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(frm->RzBitBtn1, Qt::LeftButton);
    ASSERT_GT(sideways->value(), 0);
    DocumentOptions january;
    january.month = 1;
    january.records = 8;
    importThroughButton(january);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(frm->DBGrid1->currentIndex(), grid()->index(0, 0));
}
