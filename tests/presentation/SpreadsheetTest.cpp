// Workbooks, text tables and printed reports written from a result view, read back from the
// written files.
#include "Rows.h"
#include "failures/Errors.h"
#include "presentation/ReportRenderer.h"
#include "presentation/ResultView.h"
#include "presentation/SpreadsheetExport.h"
#include "presentation/TextTable.h"
#include "presentation/Workbook.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"

#include <QFile>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using presentation::Filter;
using presentation::ResultView;
using testing_support::Sheet;
using testing_support::SheetCell;

namespace {

QVariant cents(qint64 value)
{
    return QVariant::fromValue(data::Amount::fromCents(value));
}

// Four rows, three of them named with an "A" so that a filter hides the fourth; loaded out
// of account order.
struct Spreadsheet : ::testing::Test {
    std::unique_ptr<presentation::ResultSet> set = rows::ledgerSet();
    ResultView view{*set};
    QTemporaryDir dir;

    void SetUp() override
    {
        set->load({
            rows::row(12, "3000", "CAIXA", "", 123456, 999'999'999'999'999),
            {12, "1000", "BANCOS", cents(-5), QVariant(), "DF", "C"},
            rows::row(7, "2000", "CAIXA ECONOMICA", "NE", 0, 1'000'000'000'000'000),
            rows::row(12, "4000", "ESTOQUE", "DF"),
        });
        view.setRowRules("SITUACAO", rows::situationRules());
        view.setIndexFieldNames("CONTACONTABIL");
        view.setFilter(Filter().contains("NOME_CONPLA", "A", Filter::Compare::Upper));
        view.setFiltered(true);
    }

    Sheet written(const presentation::SheetLayout& layout)
    {
        const QString path = dir.filePath("planilha.xlsx");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(presentation::workbook(view, layout));
        file.close();
        return testing_support::readSheet(path);
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(Spreadsheet, AWorkbookHoldsTheViewsRowsAsTypedCells)
{
    const Sheet sheet = written({"Contas", 2});
    EXPECT_EQ(sheet.name, "Contas");
    EXPECT_EQ(sheet.frozenAt, "C2"); // the header row and the two leading columns
    EXPECT_EQ(sheet.autoFilter, "A1:I4");
    EXPECT_EQ(sheet.rows, 4); // the header and the three rows the filter lets through

    // The grid's titles, then the names of the fields that have none.
    const QStringList titles{"ENTIDADE",      "CONTACONTABIL", "Nome da Conta",
                             "SALDOINICIAL1", "SALDOFINAL14",  "MARCA",
                             "CAMPOS",        "SITUACAO",      "DESCSITUACAO"};
    for (int c = 0; c < titles.size(); ++c) {
        const SheetCell title = sheet.at(QString(QChar('A' + c)) + "1");
        EXPECT_EQ(title.value, titles[c]);
        EXPECT_EQ(title.type, SheetCell::Text);
        EXPECT_TRUE(title.bold);
    }

    const QString red = "FFFF0000", silver = "FFC0C0C0";
    struct Expected {
        const char* cell;
        SheetCell::Type type;
        const char* value;
        const char* format;
        QString fill;
    };
    const Expected cells[] = {
        // In account order: 1000 (a difference), 2000 (not found), 3000 (no finding).
        {"A2", SheetCell::Number, "12", "General", red},
        {"B2", SheetCell::Text, "1000", "General", red},
        {"D2", SheetCell::Number, "-0.05", "#,##0.00", red},
        {"E2", SheetCell::Blank, "", "General", red}, // an absent month, still filled
        {"H2", SheetCell::Text, "DF", "General", red},
        {"I2", SheetCell::Text, "MARCADA CO", "General", red},
        {"A3", SheetCell::Number, "7", "General", silver},
        {"C3", SheetCell::Text, "CAIXA ECONOMICA", "General", silver},
        {"D3", SheetCell::Number, "0", "#,##0.00", silver},
        // Beyond what a spreadsheet number holds to the cent: the amount as text.
        {"E3", SheetCell::Text, "10.000.000.000.000,00", "General", silver},
        {"C4", SheetCell::Text, "CAIXA", "General", ""},
        {"D4", SheetCell::Number, "1234.56", "#,##0.00", ""},
        {"E4", SheetCell::Number, "9999999999999.99", "#,##0.00", ""},
        {"H4", SheetCell::Blank, "", "General", ""},
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(e.cell);
        const SheetCell cell = sheet.at(e.cell);
        EXPECT_EQ(cell.type, e.type);
        EXPECT_EQ(cell.value, e.value);
        EXPECT_EQ(cell.numberFormat, e.format);
        EXPECT_EQ(cell.fill, e.fill);
    }
    EXPECT_FALSE(sheet.cells.contains("H4")); // nothing written for an empty text
}

// Printed, the sheet is no longer 33 portrait pages of a few columns each: landscape A4, every
// column on the width of a page, the header row repeated on every page.
TEST_F(Spreadsheet, AWorkbookPrintsLandscapeAsWideAsAPageWithItsTitlesOnEachPage)
{
    const Sheet sheet = written({"Contas", 2});
    EXPECT_EQ(sheet.pageSetup.value("orientation"), "landscape");
    EXPECT_EQ(sheet.pageSetup.value("paperSize"), "9"); // A4
    EXPECT_TRUE(sheet.fitToPage);
    EXPECT_EQ(sheet.pageSetup.value("fitToWidth", "1"), "1");
    EXPECT_EQ(sheet.pageSetup.value("fitToHeight"), "0"); // as many pages down as needed
    EXPECT_EQ(sheet.printTitles, "$1:$1");
}

TEST_F(Spreadsheet, AnEmptyViewGivesTheHeaderAlone)
{
    view.setFilter(Filter::situation("XX"));
    const Sheet sheet = written({"Contas", 3});
    EXPECT_EQ(sheet.rows, 1);
    EXPECT_EQ(sheet.autoFilter, "A1:I1");
    EXPECT_EQ(sheet.frozenAt, "D2");
    EXPECT_EQ(sheet.at("C1").value, "Nome da Conta");
}

TEST_F(Spreadsheet, ExportAsksForTheFileAndWritesWhatItsNameSays)
{
    const QString existing = dir.filePath("antiga.xlsx");
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("conteúdo anterior, bem mais longo do que uma planilha pequena" +
              QByteArray(9000, 'x'));
    old.close();

    const QString done = "Operação Concluída!!!";
    struct Case {
        const char* name;
        bool emptyGrid;
        QString answer; // the save dialog's; empty: cancelled
        QByteArray startsWith;
        QString message;
        ui::Icon icon;
    };
    const Case cases[] = {
        {"workbook", false, dir.filePath("grade.xlsx"), "PK\x03\x04", done, ui::Icon::Information},
        {"csv by its extension", false, dir.filePath("grade.CSV"),
         "\xEF\xBB\xBF"
         "ENTIDADE;CONTACONTABIL;Nome da Conta;",
         done, ui::Icon::Information},
        {"an existing file is replaced", false, existing, "PK\x03\x04", done,
         ui::Icon::Information},
        {"cancelled", false, "", "", "", ui::Icon::None},
        {"empty grid", true, "", "", "Não há informações para Exportar!!!", ui::Icon::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScriptedDialogs dialogs;
        if (!c.answer.isEmpty())
            dialogs.saveFiles.push_back(c.answer);
        view.setFilter(c.emptyGrid ? Filter::situation("XX")
                                   : Filter().contains("NOME_CONPLA", "A", Filter::Compare::Upper));

        presentation::exportSpreadsheet(dialogs, view, {"Contas", 3}, "Contas Contábeis.xlsx");

        if (c.emptyGrid) {
            EXPECT_TRUE(dialogs.suggestedNames.isEmpty()); // nobody is asked for a file
        } else {
            EXPECT_EQ(dialogs.suggestedNames, QStringList{"Contas Contábeis.xlsx"});
            EXPECT_EQ(dialogs.fileFilters, QStringList{"Pasta de Trabalho do Excel|*.xlsx|"
                                                       "CSV (separado por ponto e vírgula)|*.csv"});
        }
        if (!c.answer.isEmpty()) {
            const QByteArray bytes = contents(c.answer);
            EXPECT_TRUE(bytes.startsWith(c.startsWith)) << bytes.left(60).toStdString();
        }
        if (c.startsWith.startsWith("PK")) {
            EXPECT_EQ(testing_support::readSheet(c.answer).rows, 4);
        }
        ASSERT_EQ(dialogs.shown.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.shown[0].text, c.message);
            EXPECT_EQ(dialogs.shown[0].caption, "Atenção");
            EXPECT_EQ(dialogs.shown[0].icon, c.icon);
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // nothing else left behind
}

TEST_F(Spreadsheet, AFileThatCannotBeWrittenIsReportedAndNothingIsSaidDone)
{
    testing_support::ScriptedDialogs dialogs;
    const QString path = dir.filePath("sem-pasta/grade.xlsx");
    dialogs.saveFiles.push_back(path);
    try {
        presentation::exportSpreadsheet(dialogs, view, {"Contas", 3}, "grade.xlsx");
        FAIL() << "no error";
    } catch (const failures::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo " + path + "\r"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// The writers read whatever model they are given through its roles, so a proxy stacked over
// the view decides the order, and a value typed into the grid (a look) never reaches them.
TEST_F(Spreadsheet, WritersReadAProxyOverTheViewWithTheValuesAsLoaded)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&view);
    proxy.sort(1, Qt::DescendingOrder);                      // CONTACONTABIL: 3000, 2000, 1000
    ASSERT_TRUE(view.setData(view.index(0, 2), "DIGITADO")); // the name of 1000, typed
    // 1000's mark typed over: the grid shows the row silver, what is written keeps it red.
    ASSERT_TRUE(view.setData(view.index(0, 5), "NE"));
    ASSERT_EQ(view.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));

    EXPECT_EQ(QString::fromUtf8(presentation::textTable(proxy, presentation::TextForm::Tsv)),
              "ENTIDADE\tCONTACONTABIL\tNome da Conta\tSALDOINICIAL1\tSALDOFINAL14\tMARCA\t"
              "CAMPOS\tSITUACAO\tDESCSITUACAO\n"
              "12\t3000\tCAIXA\t1234.56\t9999999999999.99\t\tCAMPOS DE 3000\t\t\n"
              "7\t2000\tCAIXA ECONOMICA\t0.00\t10000000000000.00\tNE\tCAMPOS DE 2000\tNE\t"
              "MARCADA CO\n"
              "12\t1000\tBANCOS\t-0.05\t\tDF\tC\tDF\tMARCADA CO\n");

    const QString path = dir.filePath("proxy.xlsx");
    presentation::saveToFile(path, presentation::workbook(proxy, {"Contas", 2}));
    const Sheet sheet = testing_support::readSheet(path);
    const QString cells[][3] = {{"B2", "3000", ""},
                                {"B3", "2000", "FFC0C0C0"},
                                {"B4", "1000", "FFFF0000"},
                                {"C4", "BANCOS", "FFFF0000"}};
    for (const auto& [cell, value, fill] : cells) {
        SCOPED_TRACE(cell.toStdString());
        EXPECT_EQ(sheet.at(cell).value, value);
        EXPECT_EQ(sheet.at(cell).fill, fill);
    }

    // A group header for each change of entity, then the rows, a rule's text among them.
    using presentation::ReportItem;
    const presentation::ReportFont font{"Arial", 10};
    presentation::ReportLayout layout;
    layout.groupField = "ENTIDADE";
    layout.groupHeader = {6, {ReportItem::field("ENTIDADE", 0, 0, 20, font)}};
    layout.detail = {
        6,
        {ReportItem::field("CONTACONTABIL", 20, 0, 20, font),
         ReportItem::field("SALDOINICIAL1", 40, 0, 30, font, Qt::AlignRight),
         ReportItem::rowText(
             [](const presentation::ReportRow& row) { return row.value("NOME_CONPLA").toString(); },
             80, 0, font)}};
    const QString pdfPath = dir.filePath("proxy.pdf");
    presentation::writeReportPdf(pdfPath, presentation::ReportRenderer(layout, proxy, {}));
    QStringList lines;
    for (const QString& line : testing_support::PrintedPdf(pdfPath).pages().value(0).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    EXPECT_EQ(lines, QStringList({"12", "3000 1.234,56 CAIXA", "7", "2000 0,00 CAIXA ECONOMICA",
                                  "12", "1000 -0,05 BANCOS"}));
}
