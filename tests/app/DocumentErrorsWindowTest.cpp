/*
 * Tests the window that lists a document's validation errors: its summary and title, numeric
 * sorting of the line column, saving the shown order as CSV, and copying selected or all rows to
 * the clipboard. It also covers how a failed save is reported, and the "Detalhes" button that
 * `QtDialogs` adds to a message whose details carry errors. Modal boxes block the test, so QTimers
 * poll `activeModalWidget` every 10 ms to read and answer them.
 */
#include "app/DocumentErrorsWindow.h"

#include "app/QtDialogs.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lines out of order, and texts that need quoting in a CSV or cleaning on the clipboard.
std::shared_ptr<const ui::DocumentErrors> threeErrors(qint64 skipped = 0)
{
    // Lines given out of order (100, 9, 20). Sorted as text they would be 100, 20, 9; the numeric
    // sort must give 9, 20, 100.
    auto errors = std::make_shared<ui::DocumentErrors>();
    errors->path = "/dados/m1.xml";
    errors->errors = {
        {100, 7, "Elemento X: o valor 'a;b' não está entre os valores permitidos", "<X>a;b</X>"},
        {9, 25, "Caractere \"inválido\"", "\t<A>1,5</A>"},
        {20, 3, "Esperado o fechamento da tag 'B'", "</C>"},
    };
    // Added to the listed count in the summary: 3 listed + 12 skipped = 15.
    errors->skipped = skipped;
    return errors;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file yields an empty array, which then fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DocumentErrorsWindow, SortsLinesAsNumbersAndSavesTheOrderShownAsCsv)
{
    app::DocumentErrorsWindow window(threeErrors());
    EXPECT_EQ(window.summary->text(), "3 erros encontrados em /dados/m1.xml.");
    EXPECT_EQ(window.windowTitle(), "Erros de Validação - m1.xml");
    ASSERT_EQ(window.table->model()->rowCount(), 3);
    // Unsorted, the first row is the first error given.
    EXPECT_EQ(window.table->model()->index(0, 0).data().toLongLong(), 100); // document order

    window.table->sortByColumn(app::DocumentErrorsModel::Line, Qt::AscendingOrder);
    QTemporaryDir dir;
    const QString path = dir.filePath("erros.csv");
    // The CSV starts with a BOM, uses ';' and CRLF, and quotes fields holding ';' or '"', doubling
    // the inner quotes; the leading tab stays unquoted.
    ASSERT_TRUE(window.saveCsv(path));
    EXPECT_EQ(readAll(path).toStdString(),
              "\xEF\xBB\xBF"
              "Linha;Posição;Causa do Erro;Texto da Linha\r\n"
              "9;25;\"Caractere \"\"inválido\"\"\";\t<A>1,5</A>\r\n"
              "20;3;Esperado o fechamento da tag 'B';</C>\r\n"
              "100;7;\"Elemento X: o valor 'a;b' não está entre os valores permitidos\";"
              "\"<X>a;b</X>\"\r\n");
}

TEST(DocumentErrorsWindow, CopiesTheSelectedRowsOrEveryRow)
{
    app::DocumentErrorsWindow window(threeErrors());
    // Descending by position gives 25, 7, 3. With no selection every row is copied, and the tab
    // inside a line's text becomes a space.
    window.table->sortByColumn(app::DocumentErrorsModel::Position, Qt::DescendingOrder);
    window.copyRows();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Linha\tPosição\tCausa do Erro\tTexto da Linha\n"
              "9\t25\tCaractere \"inválido\"\t <A>1,5</A>\n"
              "100\t7\tElemento X: o valor 'a;b' não está entre os valores permitidos\t<X>a;b</X>\n"
              "20\t3\tEsperado o fechamento da tag 'B'\t</C>\n");

    window.table->selectRow(2);
    window.copyRows();
    EXPECT_EQ(QApplication::clipboard()->text(), "Linha\tPosição\tCausa do Erro\tTexto da Linha\n"
                                                 "20\t3\tEsperado o fechamento da tag 'B'\t</C>\n");
}

TEST(DocumentErrorsWindow, SaysHowManyErrorsWereNotListed)
{
    app::DocumentErrorsWindow window(threeErrors(12));
    EXPECT_EQ(window.summary->text(),
              "15 erros encontrados em /dados/m1.xml. Listados os primeiros 3; mais 12 não "
              "listados.");
}

TEST(DocumentErrorsWindow, AFileThatCannotBeWrittenIsSaidSo)
{
    app::DocumentErrorsWindow window(threeErrors());
    QString said;
    QTimer reader;
    // `saveCsv` shows its error box modally, so the timer reads the box's text and accepts it to
    // let `saveCsv` return.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    reader.start(10);
    EXPECT_FALSE(window.saveCsv("/nonexistent-folder/erros.csv"));
    EXPECT_TRUE(said.startsWith("Não foi possível gravar o arquivo /nonexistent-folder/erros.csv:"))
        << said.toStdString();
}

// The box of a failed validation keeps its message and gains "Detalhes", which opens the list
// and leaves the box open behind it; once the list is closed, Enter answers the box.
TEST(DocumentErrorsWindow, DetailsOpensTheListBesideTheMessage)
{
    app::QtDialogs dialogs;
    QStringList buttons;
    int listedRows = -1;
    int listings = 0;
    bool focusBackOnOk = false;
    QTimer driver;
    // First visit to the box: note its buttons and press "Detalhes". In the list: count it and
    // close it. Second visit: check the focus and press Return. A third visit means Return
    // reopened the list; the default button is then clicked so the test ends.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* list = qobject_cast<app::DocumentErrorsWindow*>(modal)) {
            ++listings;
            listedRows = list->table->model()->rowCount();
            list->closeButton->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (listings == 0) {
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "Detalhes") // pressed as a person does: it takes the focus
                        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
            } else if (listings == 1) {
                // After the list closes, the focus must be on the default button, not on
                // "Detalhes"; otherwise Return would open the list again.
                focusBackOnOk = box->focusWidget() == box->defaultButton();
                QTimer::singleShot(0, box, [box] {
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
                });
            } else {
                box->defaultButton()->click(); // Enter opened the list again
            }
        }
    });
    driver.start(10);
    ui::UserDialogs::Message message{"Arquivo inválido! \rLINHA:9", "Atenção", ui::Icon::Warning};
    message.details = threeErrors();
    EXPECT_EQ(dialogs.show(message), ui::Answer::Ok);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Detalhes", "OK"}));
    EXPECT_EQ(listedRows, 3);
    EXPECT_TRUE(focusBackOnOk);
    // One listing only: Return after closing the list answered the box instead of reopening it.
    EXPECT_EQ(listings, 1);
}
