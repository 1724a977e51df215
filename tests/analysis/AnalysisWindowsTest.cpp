/*
 * Drives the two current-account analysis windows end to end on a fresh installation. Each test
 * imports documents through the window's own file and OK buttons and queues file paths and answers
 * on seams.dialogs in the order the window asks for them. Tests then check captions, column
 * titles, filters, cell edits, printing, tab order and workbook export. WindowFixture sends errors
 * to the program's exception handler through the error sink and collects Qt warnings that mention
 * an editor; TearDown restores both in reverse order.
 */
#include "CurrentDocuments.h"
#include "ShownGrid.h"
#include "analysis/FrmContaCorrente.h"
#include "analysis/FrmCorrenteMes.h"
#include "analysis/TitleBar.h"
#include "demo/ChartOfAccounts.h"
#include "errors/AppException.h"
#include "presentation/FrozenColumnsView.h"
#include "support/InstalledProgram.h"
#include "support/PreviewProbe.h"
#include "support/SheetReader.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using documents::balance;
using documents::currentAccounts;
using documents::Record;

namespace {

// An analysis window on a fresh installation, documents imported through its own buttons.
template <typename Window> struct WindowFixture : testing_support::InstalledProgram {
    // Owned by the fixture: created in SetUp once the sink and message handler are in place, and
    // deleted first in TearDown so the window is gone before either is restored.
    Window* frm = nullptr;

    // Must outlive the installed sink, because the lambda calls handler->handle through it;
    // TearDown therefore resets it only after the previous sink is back.
    std::unique_ptr<errors::TfrmAppException> handler;
    ui::ErrorSink previousSink;
    // Static because qInstallMessageHandler takes a plain function pointer, so the lambda cannot
    // capture the fixture; SetUp clears it for each test.
    static inline QStringList qtWarnings;
    QtMessageHandler previousMessages = nullptr;

    void SetUp() override
    {
        InstalledProgram::SetUp();
        // What a window's handler refuses reaches the person through the program's handler.
        handler = std::make_unique<errors::TfrmAppException>(seams.dialogs);
        // setErrorSink returns the sink it replaced, and TearDown puts that one back.
        previousSink = ui::setErrorSink(
            [this](QObject* sender, std::exception_ptr error) { handler->handle(sender, error); });
        qtWarnings.clear();
        previousMessages = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // Keeps only warnings and worse whose text mentions an editor; the refused-amount
                // test expects this list to stay empty.
                if (type != QtDebugMsg && type != QtInfoMsg && text.contains("editor"))
                    qtWarnings << text;
            });
        // Created only after InstalledProgram::SetUp, whose members the window is built from.
        frm = new Window(*dm, *intake);
        frm->resize(1200, 600);
        frm->show();
    }
    // Undoes SetUp in reverse: window, message handler, sink, handler, then the installation.
    void TearDown() override
    {
        delete frm;
        qInstallMessageHandler(previousMessages);
        ui::setErrorSink(previousSink);
        handler.reset();
        InstalledProgram::TearDown();
    }

    // The file path is queued before the file button's handler runs. The "No" for the validation
    // question is queued only afterwards, so only the OK click can consume it.
    void importThroughButton(const QString& name, const QByteArray& text)
    {
        seams.dialogs.files.push_back(writeFile(name, text));
        frm->EdtArq1ButtonClick();
        seams.dialogs.answers.push_back(ui::Answer::No); // no validation
        QTest::mouseClick(frm->btnok, Qt::LeftButton);
    }

    // Types into a cell as a person does: the first key opens the editor, the rest goes to
    // it, and `done` (Enter or Tab) leaves it.
    void typeIntoCell(const QModelIndex& cell, const QString& text, Qt::Key done = Qt::Key_Return)
    {
        frm->DBGrid1->setFocus();
        frm->DBGrid1->setCurrentIndex(cell);
        // The first character goes to the grid and opens the editor; keyClick takes it as a char,
        // so text must be non-empty and its first character Latin-1.
        QTest::keyClick(frm->DBGrid1, text.at(0).toLatin1());
        QLineEdit* editor = nullptr; // closed editors linger until deleted later
        // When several editors exist, the last visible one found is taken as the open one.
        for (QLineEdit* open : frm->DBGrid1->template findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        // A fatal assertion in a void helper returns only from the helper; the calling test goes
        // on with its next line.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, done);
        QCoreApplication::processEvents(); // a refusal is told once the editor is gone
    }

    QAbstractItemModel* grid() { return frm->DBGrid1->model(); }
    QStringList column(const QString& field) { return shownColumn(*frm, field); }
    // Header texts of the visible columns only, in model order, so the counts match what the
    // person sees.
    QStringList titles()
    {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (!frm->DBGrid1->isColumnHidden(c))
                out << grid()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

using CurrentAccountWindow = WindowFixture<analysis::TFrmContaCorrente>;
using SameMonthWindow = WindowFixture<analysis::TFrmCorrenteMes>;

Record record(const QString& element, const QString& account, const QString& source)
{
    // Every record built here has the same two "1.00" values, so records differ only in element,
    // account and source.
    Record r = balance(source, "1.00", "1.00");
    r.element = element;
    r.account = account;
    return r;
}

} // namespace

TEST_F(CurrentAccountWindow, CaptionsTitlesAndTheTagList)
{
    EXPECT_EQ(frm->windowTitle(), "Analisador de Saldos do Arquivo Conta Corrente");
    // The title bar text keeps a double space after "de" that the window title does not have.
    EXPECT_EQ(frm->titleBar->text(), "Analisador de  Saldos do Arquivo Conta Corrente");
    EXPECT_EQ(frm->RadioButton1->text(), "Mostrar todos");
    const QStringList t = titles();
    // Four leading columns plus fourteen months of four columns each: 4 + 56 = 60.
    ASSERT_EQ(t.size(), 4 + 14 * 4);
    EXPECT_EQ(t.mid(0, 5), (QStringList{"Tag", "Conta", "Nome da Conta", "Conteúdo da Tag",
                                        "Saldo Inicial Mês 01"}));
    EXPECT_EQ(t.last(), "Saldo Final Mês 14");
    EXPECT_EQ(frm->DBGrid1->frozenColumnCount(), 4); // tag, account, name and content
    EXPECT_EQ(frm->cbtag->count(), 1);               // the empty entry alone

    // Three records but only two distinct elements, so the tag list gains two entries.
    importThroughButton("jan.xml",
                        currentAccounts("1", {record("CCFonteRecursos", "111110201", "01"),
                                              record("ccCredor", "213110101", "02"),
                                              record("CCFonteRecursos", "111110201", "03")}));
    QStringList tags;
    for (int i = 0; i < frm->cbtag->count(); ++i)
        tags << frm->cbtag->itemText(i);
    EXPECT_EQ(tags, (QStringList{"", "CCFONTERECURSOS", "CCCREDOR"})); // stored order, upper case

    // Clearing leaves only the empty entry.
    seams.dialogs.answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(frm->RzBitBtn1, Qt::LeftButton);
    EXPECT_EQ(frm->cbtag->count(), 1);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(seams.dialogs.texts().contains(
                  "Deseja relamente limpar os dados inseridos da Conta Corrente?"),
              true);
}

TEST_F(CurrentAccountWindow, TheFourFilterClausesAndTheirCombination)
{
    importThroughButton("jan.xml",
                        currentAccounts("1", {record("CCFonteRecursos", "111110201", "01"),
                                              record("CCFonteRecursos", "111110202", "11"),
                                              record("CCCredor", "213110101", "02")}));
    ASSERT_EQ(grid()->rowCount(), 3);

    // The tag clause alone keeps both CCFONTERECURSOS accounts.
    frm->cbtag->setCurrentText("CCFONTERECURSOS");
    QTest::mouseClick(frm->BTNFILTRAR, Qt::LeftButton);
    EXPECT_EQ(column("CONTA"), (QStringList{"111110201", "111110202"}));

    // The account edit drops the non-digit keys, so "a1111102x02" arrives as 111110202.
    QTest::keyClicks(frm->EdtConta, "a1111102x02");
    EXPECT_EQ(frm->EdtConta->text(), "111110202");
    QTest::keyClick(frm->EdtConta, Qt::Key_Return); // Enter filters
    EXPECT_EQ(column("CONTA"), QStringList{"111110202"});

    // With tag and account cleared, the content clause filters alone; the keypad Enter filters
    // like Return.
    frm->cbtag->setCurrentIndex(0);
    frm->EdtConta->clear();
    // The content matches anywhere, blanks included, as typed: " 1 " is the whole value 1.
    QTest::keyClicks(frm->EdtTag, " 1 ");
    QTest::keyClick(frm->EdtTag, Qt::Key_Enter);
    EXPECT_EQ(column("CONTA"), QStringList{"111110201"});
    // The typed content, blanks kept, is wrapped in % on both sides as a LIKE pattern.
    EXPECT_EQ(frm->analysis().view().filter().text(), "CORRENTE LIKE '% 1 %' ");

    frm->EdtTag->clear();
    const QString name = frm->analysis().view().value(0, "NOME_COMPLA").toString();
    ASSERT_FALSE(name.isEmpty());
    // The first word of a stored name, typed in lower case, must still leave only rows containing
    // that word.
    QTest::keyClicks(frm->EdtNome, name.section(' ', 0, 0).toLower());
    QTest::keyClick(frm->EdtNome, Qt::Key_Return);
    for (const QString& n : column("NOME_COMPLA"))
        EXPECT_TRUE(n.contains(name.section(' ', 0, 0)));

    // Everything empty: no filter; "Mostrar apenas registros com Inconsistências" replaces it.
    frm->EdtNome->clear();
    // With every filter field empty, filtering is switched off rather than matching everything.
    QTest::mouseClick(frm->BTNFILTRAR, Qt::LeftButton);
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_FALSE(frm->analysis().view().isFiltered());
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    // None of the imported rows has an inconsistency, so this view is empty.
    EXPECT_EQ(grid()->rowCount(), 0);

    // An import selects "Mostrar todos" and switches filtering off first.
    importThroughButton("fev.xml", currentAccounts("2", {record("CCCredor", "213110101", "02")}));
    EXPECT_TRUE(frm->RadioButton1->isChecked());
    // The February record has the same tag, account and content as an existing row, so it joins
    // that row and the count stays at three.
    EXPECT_EQ(grid()->rowCount(), 3);
}

TEST_F(CurrentAccountWindow, TypedCellsAreALookThatAnImportDrops)
{
    importThroughButton("jan.xml",
                        currentAccounts("1", {record("CCFonteRecursos", "111110201", "01")}));
    importThroughButton("fev.xml",
                        currentAccounts("2", {record("CCFonteRecursos", "111110201", "01")}));
    const presentation::ResultSet& set = frm->analysis().CdsCompara();
    const QModelIndex cell = grid()->index(0, set.fieldIndex("SALDOINICIAL2"));
    // The second month's opening balance becomes editable once two months are imported.
    EXPECT_TRUE(grid()->flags(cell) & Qt::ItemIsEditable);

    // Typed with a decimal comma and shown back with two decimals: "7,5" becomes "7,50".
    typeIntoCell(cell, "7,5");
    EXPECT_EQ(cell.data().toString(), "7,50");
    // The row is shown as it would be (red, its description under the grid)...
    EXPECT_EQ(grid()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0, 0));
    // Making the edited cell current again refreshes the description under the grid.
    frm->DBGrid1->setCurrentIndex(cell);
    EXPECT_EQ(frm->DBText1->text(),
              "SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO");
    // ...but nothing that counts, prints or exports sees it, and the table never does.
    EXPECT_EQ(frm->analysis().view().value(0, "SITUACAO").toString(), "");
    EXPECT_EQ(frm->analysis().view().displayText(0, "SALDOINICIAL2"), "1,00");
    // The inconsistency view finds no row either, since it does not see the typed value.
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid()->rowCount(), 0);
    QTest::mouseClick(frm->RadioButton1, Qt::LeftButton, {}, QPoint(5, 5));
    // The stored value keeps the point as separator: "1.00" in the table against "1,00" in the
    // grid.
    EXPECT_EQ(dm->ConexaoXML->connection()
                  .query("SELECT SALDOINICIAL2 FROM QUINTARELO WHERE MES = '2'")
                  .rows[0][0]
                  .value<data::Amount>()
                  .toPlainText(),
              "1.00");

    // A key typed over is a look too; the next import reads the rows again without either.
    typeIntoCell(grid()->index(0, set.fieldIndex("CONTA")), "999");
    // The March import reads the rows again, so both the typed key and the typed amount disappear.
    importThroughButton("mar.xml",
                        currentAccounts("3", {record("CCFonteRecursos", "111110201", "01")}));
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(column("CONTA"), QStringList{"111110201"});
    EXPECT_EQ(column("SALDOINICIAL2"), QStringList{"1,00"});
    // The fifth line of the import summary, with lines split on '\r', the dialogs' line break.
    EXPECT_EQ(seams.dialogs.shown.back().text.section('\r', 4, 4),
              "Foram encontrados 0 registro(s) com diferença de saldo.");

    // Tooltips follow the current cell: model column 2 gives one, compared after simplified()
    // collapses its blanks, and column 1 gives none.
    frm->DBGrid1->setCurrentIndex(grid()->index(0, 2));
    EXPECT_EQ(frm->DBGrid1->toolTip().simplified(), "FonteRecursos");
    frm->DBGrid1->setCurrentIndex(grid()->index(0, 1));
    EXPECT_EQ(frm->DBGrid1->toolTip(), "");
}

TEST_F(CurrentAccountWindow, ARefusedAmountIsSaidAndTheGridGoesOnTakingEdits)
{
    importThroughButton("jan.xml",
                        currentAccounts("1", {record("CCFonteRecursos", "111110201", "01")}));
    const presentation::ResultSet& set = frm->analysis().CdsCompara();
    const QModelIndex cell = grid()->index(0, set.fieldIndex("SALDOFINAL1"));
    // Baseline count of boxes, so that only the boxes this test causes are counted.
    const std::size_t boxes = seams.dialogs.shown.size();

    // "12x" is refused: the cell keeps 1,00, and one box shows the conversion error's text after
    // the Portuguese lead-in.
    typeIntoCell(cell, "12x");
    EXPECT_EQ(cell.data().toString(), "1,00"); // as it was
    ASSERT_EQ(seams.dialogs.shown.size(), boxes + 1);
    EXPECT_EQ(seams.dialogs.shown.back().text,
              "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
              "permitida! O seguinte Erro Ocorreu:'12x' is not a valid floating point value");

    // After the refusal the grid still takes edits, both through Enter and through Tab.
    typeIntoCell(cell, "5,00");
    EXPECT_EQ(cell.data().toString(), "5,00");
    // A point as separator is accepted too: "2.5" shows as "2,50".
    typeIntoCell(grid()->index(0, set.fieldIndex("SALDOINICIAL1")), "2.5", Qt::Key_Tab);
    EXPECT_EQ(grid()->index(0, set.fieldIndex("SALDOINICIAL1")).data().toString(), "2,50");
    // The later edits raise no further box.
    EXPECT_EQ(seams.dialogs.shown.size(), boxes + 1);
    // Holds only warnings that mention an editor, as filtered in SetUp.
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join('\n').toStdString();
}

TEST_F(SameMonthWindow, SlotsCaptionsAndTheComparison)
{
    EXPECT_EQ(frm->windowTitle(), "Analisador de Saldos do Arquivo Conta Corrente");
    EXPECT_EQ(frm->titleBar->text(), "Comparar 2 xmls de contas correntes");
    EXPECT_EQ(frm->RadioButton1->text(), "Mostrar Todos");
    // The slot list starts at the first file and has two entries.
    EXPECT_EQ(frm->CbTipo->currentText(), "ARQUIVO 01");
    EXPECT_EQ(frm->CbTipo->count(), 2);
    EXPECT_EQ(titles(),
              (QStringList{"TAG", "CONTA", "NOME_COMPLA", "CORRENTE", "NATINICIAL1",
                           "SALDOINICIAL1", "MOVIMENTOCREDITO1", "MOVIMENTODEBITO1", "SALDOFINAL1",
                           "NATFINAL1", "NATINICIAL2", "SALDOINICIAL2", "MOVIMENTOCREDITO2",
                           "MOVIMENTODEBITO2", "SALDOFINAL2", "NATFINAL2"}));
    EXPECT_FALSE(frm->DBGrid1->horizontalHeader()->sectionsClickable());

    // Differs from the first file's record only in its third argument, 9.00 against 1.00.
    Record changed = balance("01", "1.00", "9.00");
    importThroughButton("1.xml", currentAccounts("3", {balance("01", "1.00", "1.00")}));
    // Index 1 selects the second slot, so 2.xml fills the second file's columns.
    frm->CbTipo->setCurrentIndex(1);
    importThroughButton("2.xml", currentAccounts("3", {changed}));
    // Both files hold a record built from balance("01", ...), and the two meet in one row.
    ASSERT_EQ(grid()->rowCount(), 1);
    frm->DBGrid1->setCurrentIndex(grid()->index(0, 0));
    EXPECT_EQ(frm->DBText1->text(), "SALDO FINAL DO XML 1 DIFERENTE DO SALDO FINAL DO XML 2");
    // The open dialog was last asked for the XML filter.
    EXPECT_EQ(seams.dialogs.fileFilters.back(), "XML|*.XML");

    // "Imprimir Dados" previews the row with the same-month layout, which offers a PDF file.
    testing_support::PreviewProbe preview;
    // Armed before the click, the probe records whether a preview opened, its page count and its
    // output format.
    preview.arm();
    QTest::mouseClick(frm->RzBitBtn3, Qt::LeftButton);
    ASSERT_TRUE(preview.opened);
    EXPECT_EQ(preview.pages, 1);
    EXPECT_EQ(preview.format, QPrinter::PdfFormat);

    // Nothing to print under a filter that hides every row.
    frm->CbTipo->setCurrentIndex(0);
    // Reimporting slot 1 with the changed record makes both files equal, so the inconsistency
    // filter then hides every row.
    importThroughButton("1b.xml", currentAccounts("3", {changed}));
    QTest::mouseClick(frm->RadioButton2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid()->rowCount(), 0);
    QTest::mouseClick(frm->RzBitBtn3, Qt::LeftButton);
    EXPECT_EQ(seams.dialogs.shown.back().text, "Não há informações para Imprimir!!!");
}

// Tab follows the reading order of each window, through its own controls too.
TEST_F(CurrentAccountWindow, TabGoesThroughTheTagListAndTheFilters)
{
    // Expected focus order; the first QToolButton among the window's children sits between the
    // file edit and OK.
    const QWidgetList reading{frm->EdtArq1,     frm->findChild<QToolButton*>(),
                              frm->btnok,       frm->RzBitBtn1,
                              frm->RzBitBtn3,   frm->BtnExportar,
                              frm->cbtag,       frm->EdtConta,
                              frm->EdtNome,     frm->EdtTag,
                              frm->BTNFILTRAR,  frm->DBGrid1,
                              frm->RadioButton1};
    EXPECT_EQ(tabWalk(*frm, reading.size()), reading);
}

TEST_F(SameMonthWindow, TabReachesTheSlotListBeforeTheButtons)
{
    // The list ends with EdtArq1 again: after RadioButton1 the chain wraps to its start, ten steps
    // for nine controls.
    const QWidgetList reading{frm->EdtArq1,      frm->findChild<QToolButton*>(),
                              frm->CbTipo,       frm->btnok,
                              frm->RzBitBtn1,    frm->RzBitBtn3,
                              frm->BtnExportar,  frm->DBGrid1,
                              frm->RadioButton1, frm->EdtArq1};
    EXPECT_EQ(tabWalk(*frm, reading.size()), reading);
}

// "Exportar Planilha" of the two current-account windows: their sheets keep their key columns
// in view and fill the findings.
TEST_F(CurrentAccountWindow, ExportsTheGridsRowsToAWorkbook)
{
    importThroughButton("jan.xml",
                        currentAccounts("1", {record("CCFonteRecursos", "111110201", "01"),
                                              record("CCCredor", "213110101", "02")}));
    const QString path = dir.filePath("correntes.xlsx");
    // The queued path answers the save dialog; the name the dialog was offered is checked next.
    seams.dialogs.saveFiles.push_back(path);
    QTest::mouseClick(frm->BtnExportar, Qt::LeftButton);
    EXPECT_EQ(seams.dialogs.suggestedNames.back(), "Contas Correntes.xlsx");
    EXPECT_EQ(seams.dialogs.shown.back().text, "Operação Concluída!!!");
    const testing_support::Sheet sheet = testing_support::readSheet(path);
    EXPECT_EQ(sheet.name, "Contas Correntes");
    // Frozen at E2: the four key columns and the header row stay in view.
    EXPECT_EQ(sheet.frozenAt, "E2"); // tag, account, name and content of the tag
    // The header row plus the two imported records.
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.at("D1").value, "Conteúdo da Tag");
    EXPECT_EQ(sheet.at("E1").value, "Saldo Inicial Mês 01"); // CAMPOS, without a column, last
}

TEST_F(SameMonthWindow, ExportsTheGridsRowsToAWorkbook)
{
    importThroughButton("1.xml", currentAccounts("3", {balance("01", "1.00", "1.00")}));
    frm->CbTipo->setCurrentIndex(1);
    importThroughButton("2.xml", currentAccounts("3", {balance("01", "1.00", "9.00")}));
    const QString path = dir.filePath("mesmo-mes.xlsx");
    seams.dialogs.saveFiles.push_back(path);
    QTest::mouseClick(frm->BtnExportar, Qt::LeftButton);
    const testing_support::Sheet sheet = testing_support::readSheet(path);
    EXPECT_EQ(sheet.name, "Contas Correntes (Mesmo Mês)");
    EXPECT_EQ(sheet.frozenAt, "E2");
    // The header row plus the single compared row.
    ASSERT_EQ(sheet.rows, 2);
    // The same pure red as the grid row, written alpha first.
    EXPECT_EQ(sheet.at("A2").fill, "FFFF0000"); // the difference
}
