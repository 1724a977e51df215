#include "app/FrmAguarde.h"
#include "app/FrmAguardeVista.h"
#include "app/FrmAjuda.h"
#include "app/Look.h"
#include "app/QtDialogs.h"
#include "app/WaitWindows.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(WaitWindows, PlainWindowShowsItsLineAndRepaintsAtOnceWhenItChanges)
{
    app::QtWaitWindows waits;
    {
        const std::unique_ptr<ui::Progress> progress = waits.openPlain("Carregando XML...");
        app::TFrmAguarde* w = app::FrmAguarde;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(dynamic_cast<app::TFrmAguarde*>(progress.get()), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), QSize(238, 48));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NEAR(w->windowOpacity(), 220.0 / 255.0, 0.01);
        EXPECT_EQ(w->Label1->text(), "Carregando XML...");
        EXPECT_EQ(w->Label2->text(), "Aguarde...");
        EXPECT_EQ(w->Label1->geometry(), QRect(43, 12, 173, 25));
        EXPECT_FALSE(w->progresso->isVisible());

        // A long loop sets the line and goes on without running the event loop: the new
        // text must be on screen already.
        PaintCounter counter;
        w->Label1->installEventFilter(&counter);
        progress->setText(ui::percentDone(37, 100));
        EXPECT_EQ(w->Label1->text(), "37% Concluído...");
        EXPECT_GT(counter.paints, 0);
    }
    EXPECT_EQ(app::FrmAguarde, nullptr); // destroyed with its handle
}

TEST(WaitWindows, ActivityWindowHoldsTheWaitCursorOnlyWhileVisible)
{
    app::QtWaitWindows waits;
    const auto cursorShape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    {
        const std::unique_ptr<ui::Progress> progress = waits.openActivity("Validando...");
        app::TfrmAguardeVista* w = app::frmAguardeVista;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->lblCaption->text(), "Validando...");
        EXPECT_EQ(w->size(), QSize(400, 100));
        EXPECT_FALSE(w->Progress->isVisible());
        EXPECT_EQ(cursorShape(), Qt::WaitCursor);
        progress->setText("Carregando Arquivo...");
        EXPECT_EQ(w->lblCaption->text(), "Carregando Arquivo...");

        w->close(); // closing hides it
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        w->show();
        EXPECT_EQ(cursorShape(), Qt::WaitCursor);
    } // destroyed while visible, without closing
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(app::frmAguardeVista, nullptr);
}

TEST(HelpWindow, ShowsTheSixLinesAndClosesOnFechar)
{
    app::loadTahoma();
    app::TFrmAjuda help;
    EXPECT_EQ(help.windowTitle(), "Ajuda");
    EXPECT_EQ(help.height(), 169);
    EXPECT_GE(help.width(), 500);
    const struct {
        QLabel* label;
        QPoint at;
        QString text;
    } lines[] = {
        {help.Label1,
         {16, 8},
         "Para utilizar o analisador de inconsistências siga as instruções abaixo:"},
        {help.Label2, {16, 35}, "1 - Selecione o arquivo xml e clique no botão \"Inserir Dados\";"},
        {help.Label3,
         {48, 54},
         "Os campos de valores saldo inicial, crédito, debito e saldo final serão preenchidos "
         "conforme o\nmês a que corresponde o arquivo."},
        {help.Label4, {16, 86}, "2 -Os saldos serão analisados automaticamente;"},
        {help.Label5,
         {16, 105},
         "3 - Caso queira limpar a análise armazenada clique no botão \"Limpar Dados\";"},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(line.label->text(), line.text);
        EXPECT_EQ(line.label->pos(), line.at) << line.text.toStdString();
        // Whole inside the window: no line cut at its edge, each clear of the next one.
        EXPECT_EQ(line.label->size(), line.label->sizeHint()) << line.text.toStdString();
        EXPECT_TRUE(help.rect().contains(line.label->geometry())) << line.text.toStdString();
    }
    for (const auto& [upper, lower] : {std::pair{help.Label1, help.Label2},
                                       {help.Label2, help.Label3},
                                       {help.Label3, help.Label4},
                                       {help.Label4, help.Label5}})
        EXPECT_LT(upper->geometry().bottom(), lower->geometry().top());
    EXPECT_EQ(help.BtnFechar->text(), "Fechar");
    EXPECT_EQ(help.BtnFechar->geometry(), QRect(help.width() - 69, 134, 61, 27));
    EXPECT_EQ(help.BtnFechar->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(help.BtnFechar->property("Tag").toInt(), 99);

    help.show();
    help.BtnFechar->click();
    EXPECT_FALSE(help.isVisible());
    help.show();
    QTest::keyClick(&help, Qt::Key_Return); // by keyboard alone
    EXPECT_FALSE(help.isVisible());
}

// Runs action once the next modal window is on screen, as a person would act on it.
template <class Action> void whenShown(Action action)
{
    QTimer::singleShot(0, [action] {
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
    });
}

QStringList buttonTexts(const QWidget* window)
{
    QStringList texts;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

// The real boxes: the test reads the box on screen and presses Enter, as a person would. Qt's
// own button texts are Portuguese whatever the locale the tests run in (C).
TEST(QtDialogs, BoxesCarryTheMessageAndAnswerWithTheDefaultButton)
{
    ASSERT_TRUE(app::installPortuguese(*qApp));
    using ui::Answer;
    using ui::Buttons;
    using ui::Icon;
    const struct {
        ui::UserDialogs::Message message;
        QString title;
        QString text;
        QMessageBox::Icon icon;
        Answer answer;
        QStringList buttons;
    } cases[] = {
        {{"Deseja Finalizar o Módulo?", "Atenção", Icon::None, Buttons::YesNo, Answer::No},
         "Atenção",
         "Deseja Finalizar o Módulo?",
         QMessageBox::NoIcon,
         Answer::No,
         {"&Sim", "&Não"}},
        {{"Apagar?", "Atenção", Icon::Warning, Buttons::YesNo, Answer::Yes},
         "Atenção",
         "Apagar?",
         QMessageBox::Warning,
         Answer::Yes,
         {"&Sim", "&Não"}},
        {{"Linha 1\rLinha 2 <b>", "Erro", Icon::Error},
         "Erro",
         "Linha 1\nLinha 2 <b>",
         QMessageBox::Critical,
         Answer::Ok,
         {"OK"}},
        {{"Operação Concluída!!!", "", Icon::Information},
         "Vivozedado Ririra",
         "Operação Concluída!!!",
         QMessageBox::Information,
         Answer::Ok,
         {"OK"}},
    };
    app::QtDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QStringList buttons;
        whenShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            format = box->textFormat();
            buttons = buttonTexts(box);
            box->defaultButton()->click();
        });
        EXPECT_EQ(dialogs.show(c.message), c.answer);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(buttons, c.buttons);
    }
}

// A box shown while an operation's wait window is up is never covered by it: the wait window
// steps aside while the box is open and comes back for the rest of the operation.
TEST(QtDialogs, AWaitWindowStepsAsideWhileABoxIsOpen)
{
    app::QtWaitWindows waits;
    const std::unique_ptr<ui::Progress> plain = waits.openPlain("Inserindo Informações");
    const std::unique_ptr<ui::Progress> activity = waits.openActivity("Aguarde");
    QWidget* plainWindow = dynamic_cast<QWidget*>(plain.get());
    QWidget* activityWindow = dynamic_cast<QWidget*>(activity.get());
    ASSERT_TRUE(plainWindow && plainWindow->isVisible());
    ASSERT_TRUE(activityWindow && activityWindow->isVisible());

    app::QtDialogs dialogs;
    bool boxShown = false, waitsShownWithTheBox = true;
    whenShown([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxShown = box->isVisible();
            waitsShownWithTheBox = plainWindow->isVisible() || activityWindow->isVisible();
            box->defaultButton()->click();
        }
    });
    dialogs.inform("Base de Dados do XML não encontrada !!! O Sistema será finalizado.",
                   "Erro na Base de Dados", ui::Icon::Error);
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(waitsShownWithTheBox);
    EXPECT_TRUE(plainWindow->isVisible());
    EXPECT_TRUE(activityWindow->isVisible());
}

// The file dialog speaks Portuguese, opens large enough to read its columns, names included,
// and starts where a file was last picked or saved, in this run and the next; before any, in
// the person's folders, not the program's.
TEST(QtDialogs, FileDialogsStartInTheLastFolderUsed)
{
    ASSERT_TRUE(app::installPortuguese(*qApp));
    app::loadTahoma();
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("documentos"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("planilhas"));
    const QString folder = dir.filePath("documentos");
    const QString document = folder + "/contas-correntes-03-gerado-novamente-final.xml";
    QFile(document).open(QIODevice::WriteOnly);
    QFile(folder + "/contas-correntes-03-enviado.xml").open(QIODevice::WriteOnly);

    app::QtDialogs dialogs;
    QString startedIn;
    QSize size;
    QStringList buttons, types;
    int nameColumn = 0, longestName = 0, cutColumns = 0;
    whenShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        startedIn = dialog->directory().absolutePath();
        size = dialog->size();
        buttons = buttonTexts(dialog);
        types.clear();
        for (const QFileInfo& entry :
             QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            types << dialog->iconProvider()->type(entry);
        // Once the documents' folder is listed, the person reads the names, and cancels.
        auto* list = dialog->findChild<QTreeView*>();
        longestName = list->fontMetrics().horizontalAdvance(QFileInfo(document).fileName());
        QObject::connect(
            dialog->findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded, dialog,
            [&, dialog, list](const QString& loaded) {
                if (loaded != folder)
                    return;
                nameColumn = list->header()->sectionSize(0);
                for (int column : {1, 2}) // size and type
                    cutColumns += list->header()->sectionSize(column) <
                                  list->header()->sectionSizeHint(column);
                cutColumns += list->header()->sectionSize(2) <
                              list->fontMetrics().horizontalAdvance("Arquivo XML");
                dialog->reject();
            },
            Qt::QueuedConnection);
        dialog->setDirectory(folder);
    });
    EXPECT_EQ(dialogs.openFile("*.xml|*.xml", ""), "");
    EXPECT_NE(startedIn, QDir::currentPath());
    EXPECT_GE(size.width(), 780);
    EXPECT_GE(size.height(), 500);
    EXPECT_GT(longestName, 250); // wider than the column would be
    EXPECT_GT(nameColumn, longestName);
    EXPECT_EQ(cutColumns, 0);
    EXPECT_TRUE(buttons.contains("&Abrir")) << buttons.join("|").toStdString();
    EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join("|").toStdString();
    EXPECT_TRUE(types.contains("Pasta")) << types.join("|").toStdString();

    whenShown([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(document);
            static_cast<QDialog*>(dialog)->accept(); // as the Abrir button does
        }
    });
    EXPECT_EQ(dialogs.openFile("*.xml|*.xml", ""), document);
    EXPECT_EQ(app::QtDialogs::lastFolder(), folder);

    // The save dialog proposes its name in that folder; saved elsewhere, a new window's open
    // dialog (no previous name) starts where the file went.
    QString proposed;
    whenShown([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(dir.filePath("planilhas/contas.xlsx"));
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    EXPECT_EQ(dialogs.saveFile("Pasta de Trabalho do Excel|*.xlsx", "Contas Contábeis.xlsx"),
              dir.filePath("planilhas/contas.xlsx"));
    EXPECT_EQ(proposed, folder + "/Contas Contábeis.xlsx");
    whenShown([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    EXPECT_EQ(dialogs.openFile("*.xml|*.xml", ""), "");
    EXPECT_EQ(startedIn, dir.filePath("planilhas"));
    // Kept in the user's settings for the next run.
    EXPECT_EQ(QSettings("quintarelo", "quintarelo").value("fileDialog/lastFolder").toString(),
              dir.filePath("planilhas"));
    EXPECT_TRUE(QFile::exists(dir.filePath("config/quintarelo/quintarelo.conf")));
}

// The save dialog, answered by choosing a file type and typing a name: a name without an
// extension takes the chosen type's; the next dialog starts in the folder saved to.
TEST(QtDialogs, SaveDialogCompletesTheNameAndRemembersItsFolder)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    const QString filter =
        "Pasta de Trabalho do Excel|*.xlsx|CSV (separado por ponto e vírgula)|*.csv";
    const struct {
        const char* typed; // empty: cancelled
        bool csvType;      // the second file type picked in its box
        QString chosen;
    } cases[] = {
        {"planilha", false, dir.filePath("planilha.xlsx")},
        {"planilha", true, dir.filePath("planilha.csv")},
        {"dados.CSV", false, dir.filePath("dados.CSV")},
        {"", false, ""},
    };
    app::QtDialogs dialogs;
    QStringList proposed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        whenShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            proposed << dialog->selectedFiles().value(0);
            if (QString(c.typed).isEmpty()) {
                dialog->reject();
                return;
            }
            if (c.csvType) {
                auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                ASSERT_TRUE(types);
                QTest::keyClick(types, Qt::Key_Down);
                ASSERT_EQ(types->currentText(), "CSV (separado por ponto e vírgula) (*.csv)");
            }
            dialog->selectFile(dir.filePath(c.typed));
            static_cast<QDialog*>(dialog)->accept(); // as the Salvar button does
        });
        EXPECT_EQ(dialogs.saveFile(filter, "Contas Contábeis.xlsx"), c.chosen);
    }
    ASSERT_EQ(proposed.size(), 4);
    EXPECT_TRUE(proposed[0].endsWith("/Contas Contábeis.xlsx")) << proposed[0].toStdString();
    EXPECT_EQ(proposed[3], dir.filePath("Contas Contábeis.xlsx"));
}

} // namespace
