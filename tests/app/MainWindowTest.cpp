/*
 * Tests of the main window TFrmCompara against a demo installation made in a temporary folder.
 * Each test gets a fresh installation, data module, XML intake and window, built in that order.
 * ScriptedEnvironment records the dialogs shown, the wait windows opened and the termination
 * requests, and supplies scripted answers, so a test reads what the person would have seen without
 * blocking. The tests cover the caption taken from the program file's date, the status panes, a
 * missing database, the toolbar's child windows, focus colour, exit, layout, help and tab order.
 */
#include "analysis/AnalysisWindow.h"
#include "analysis/FrmContaCorrente.h"
#include "analysis/FrmContabil.h"
#include "analysis/FrmCorrenteMes.h"
#include "analysis/TitleBar.h"
#include "app/FrmAjuda.h"
#include "app/FrmCompara.h"
#include "data/DataModule.h"
#include "data/Firebird.h"
#include "demo/Installation.h"
#include "failures/Errors.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/UserLocale.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using app::TFrmCompara;
using testing_support::ScriptedEnvironment;

namespace {

// The members are built in declaration order, so dir exists before inst, which is filled in SetUp
// inside it.
struct MainWindow : ::testing::Test {
    QTemporaryDir dir;
    tools::Installation inst;
    ScriptedEnvironment seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;
    std::unique_ptr<TFrmCompara> frm;

    void SetUp() override
    {
        // Settings must point at the new installation's program folder before the data module is
        // made; DataModuleCreate is a separate step after construction.
        inst = tools::createInstallation(dir.path());
        settings::setProgramFolder(inst.programFolder);
        dm = std::make_unique<data::TDM>(seams.env());
        dm->DataModuleCreate();
        intake = std::make_unique<intake::XmlIntake>(*dm);
        frm = std::make_unique<TFrmCompara>(*dm, *intake, seams.env());
    }
    // Teardown goes in reverse: the window first, then the intake, then the data module, since
    // each was given the one before it.
    void TearDown() override
    {
        frm.reset();
        intake.reset();
        dm.reset();
        // Cleared so no later test reads a folder that QTemporaryDir is about to remove.
        settings::setProgramFolder({});
    }

    // Creates an empty program file with the given modification time. A failed ASSERT here only
    // returns from this helper, so the calling test carries on.
    void putProgramFile(const QString& name, const QDateTime& modified)
    {
        QFile file(inst.programFolder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // The MDI subwindows currently open in the main window's area.
    QList<QMdiSubWindow*> children() const { return frm->mdiArea->subWindowList(); }
};

TEST_F(MainWindow, CaptionCarriesTheProgramFileDateAndVersion)
{
    EXPECT_EQ(app::VERSAO_EXE(), "8.25.25.15");
    const QDateTime modified(QDate(2014, 3, 15), QTime(10, 22, 5));
    const QString dated = "KELD 8.0 - ANALISADOR DE SALDOS AUDESP - Atualizado dia "
                          "15/03/2014 10:22:05 - Versão: 8.25.25.15";
    const struct {
        const char* fileName; // none when empty
        QString caption;
    } cases[] = {{"quintarelo", dated},
                 {"QuintareLO", dated}, // names compare without case
                 {"", "FrmCompara"},
                 {"quintarelo.old", "FrmCompara"}};
    // Every named file in the table is removed before each case, so only that case's file is
    // present; the empty name leaves none, and the caption falls back to "FrmCompara".
    // "quintarelo.old" does not count as the program file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        for (const auto& other : cases)
            if (*other.fileName)
                QFile::remove(inst.programFolder + other.fileName);
        if (*c.fileName)
            putProgramFile(c.fileName, modified);
        // A fresh window for each case, because FormCreate sets the caption.
        TFrmCompara window(*dm, *intake, seams.env());
        window.FormCreate();
        EXPECT_EQ(window.windowTitle(), c.caption);
    }

    // The date and the time are written as the person's locale writes them.
    const struct {
        const char* locale;
        const char* caption;
    } locales[] = {{testing_support::kBrazilianLocale,
                    "KELD 8.0 - ANALISADOR DE SALDOS AUDESP - Atualizado dia 15/03/2014 10:22:05 "
                    "- Versão: 8.25.25.15"},
                   {testing_support::kCLocale,
                    "KELD 8.0 - ANALISADOR DE SALDOS AUDESP - Atualizado dia 15 Mar 2014 "
                    "10:22:05 - Versão: 8.25.25.15"}};
    // Same file and time for both locales: the Brazilian locale writes 15/03/2014, the C locale 15
    // Mar 2014.
    putProgramFile("quintarelo", modified);
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        // The locale holds only for this iteration's scope.
        const testing_support::ScopedLocale locale(l.locale);
        TFrmCompara window(*dm, *intake, seams.env());
        window.FormCreate();
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(l.caption));
    }
}

TEST_F(MainWindow, StatusPanesComeFromTheClientRecord)
{
    // On an intact demo installation FormCreate shows no dialog and requests no termination; the
    // exercise 2014 and the client name come from the demo data.
    frm->FormCreate();
    EXPECT_TRUE(seams.dialogs.shown.empty()) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(seams.termination.requests, 0);
    EXPECT_EQ(frm->SpExerc->text(), "Exerc: 2014");
    EXPECT_EQ(frm->SpVrs->text(), "Vrs: 8.25.25.15");
    EXPECT_EQ(frm->SpCli->text(), QString("Liberado para ") + tools::kDemoEntityName);
    EXPECT_TRUE(dm->Conexao->isOpen());
}

TEST_F(MainWindow, EmptyClientNameLeavesThePaneWithItsPrefix)
{
    {
        data::fb::Connection c;
        c.open({inst.accountingDatabase,
                data::TDM::kAccountingUser,
                data::TDM::kAccountingPassword,
                {}});
        // With a NULL name the pane keeps its prefix, trailing space included.
        c.execute("UPDATE CADCLI SET CLNT1 = NULL");
    }
    frm->FormCreate();
    EXPECT_EQ(frm->SpCli->text(), "Liberado para ");
}

TEST_F(MainWindow, MissingAccountingDatabaseShowsTheErrorAndRequestsTermination)
{
    ASSERT_TRUE(QFile::remove(inst.accountingDatabase));
    // Reading the client record needs the connection and fails as well; that error is the
    // exception handler's.
    EXPECT_ANY_THROW(frm->FormCreate());
    const auto& shown = seams.dialogs.shown;
    // Searched, not taken from a fixed position, because more than one message is shown before the
    // exception escapes.
    const auto ours = std::find_if(shown.begin(), shown.end(), [](const auto& m) {
        return m.text == "Erro ao Efetuar a Conexao com a Base de Dados!";
    });
    ASSERT_NE(ours, shown.end()) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(ours->caption, "Erro");
    EXPECT_EQ(ours->icon, ui::Icon::Error);
    EXPECT_EQ(ours->buttons, ui::Buttons::Ok);
    // The connection's own check spoke first.
    EXPECT_EQ(shown.front().text,
              "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    // At least one request, because more than one check may ask for termination.
    EXPECT_GE(seams.termination.requests, 1);
}

TEST_F(MainWindow, ToolbarButtonsReplaceTheChildByAFreshMaximisedWindow)
{
    frm->show();
    const struct {
        QToolButton* button;
        QString objectName;
        QString caption;
        QString title;
    } cases[] = {
        {frm->analysisButtons[0], "FrmContabil", "Analisador de Saldos do Arquivo Conta Contábil",
         "Analisador de Saldos do Arquivo Conta Contábil"},
        {frm->analysisButtons[1], "FrmContaCorrente",
         "Analisador de Saldos do Arquivo Conta Corrente",
         "Analisador de  Saldos do Arquivo Conta Corrente"},
        {frm->analysisButtons[2], "FrmCorrenteMes",
         "Analisador de Saldos do Arquivo Conta Corrente", "Comparar 2 xmls de contas correntes"},
        {frm->analysisButtons[3], "FrmConferencia", "Conferência do Balancete",
         "Conferência do Balancete"},
    };
    // Each button is clicked twice: the second click must destroy the first widget (the QPointer
    // goes null) and still leave exactly one maximised child.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectName.toStdString());
        c.button->click();
        ASSERT_EQ(children().size(), 1);
        QPointer<QWidget> first = children().front()->widget();
        c.button->click();
        ASSERT_EQ(children().size(), 1);
        QMdiSubWindow* child = children().front();
        EXPECT_TRUE(first.isNull()); // destroyed, not merely hidden
        EXPECT_EQ(child, frm->mdiArea->currentSubWindow());
        EXPECT_TRUE(child->isMaximized());
        EXPECT_EQ(child->widget()->objectName(), c.objectName);
        EXPECT_EQ(child->widget()->windowTitle(), c.caption);
        EXPECT_EQ(child->widget()->findChild<analysis::TitleBar*>()->text(), c.title);
        EXPECT_TRUE(child->widget()->testAttribute(Qt::WA_DeleteOnClose));
    }
    // Eight waits: one for each of the two clicks on the four buttons, all closed again.
    EXPECT_EQ(seams.waits.texts, QStringList(8, "Aguarde"));
    EXPECT_EQ(seams.waits.open, 0);
    EXPECT_TRUE(frm->updatesEnabled());
}

// The main window's focus colour reaches the windows it opens: the focused edit turns light
// green, the tagged grid keeps its colours.
TEST_F(MainWindow, FocusedEditsOfItsWindowsTurnLightGreen)
{
    frm->show();
    frm->activateWindow();
    // The window must be active for setFocus to move the focus and change colours.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    frm->analysisButtons[0]->click();
    auto* ledger = children().front()->widget()->findChild<QLineEdit*>("EdtArq1");
    auto* grid = children().front()->widget()->findChild<QTableView*>("DBGrid1");
    ASSERT_TRUE(ledger && grid);
    const QPalette gridColours = grid->palette();
    // The colour the edit returns to once it loses focus.
    const QColor own = ledger->parentWidget()->palette().color(QPalette::Base);

    ledger->setFocus();
    EXPECT_EQ(ledger->palette().color(QPalette::Base), QColor(192, 220, 192));
    EXPECT_EQ(ledger->font(), ledger->parentWidget()->font()); // the font is left alone
    grid->setFocus();
    EXPECT_EQ(ledger->palette().color(QPalette::Base), own);
    EXPECT_EQ(grid->palette(), gridColours);
}

TEST_F(MainWindow, AnErrorWhileOpeningAWindowStillTakesTheWaitWindowAway)
{
    frm->show();
    // A child is opened first so the failing call has a previous window to close.
    frm->analysisButtons[0]->click();
    EXPECT_THROW(frm->openAnalysisWindow([]() -> QWidget* { throw failures::Error("falhou"); }),
                 failures::Error);
    EXPECT_EQ(seams.waits.open, 0);
    EXPECT_TRUE(frm->updatesEnabled()); // painting is not left locked
    EXPECT_TRUE(children().isEmpty());  // the previous window was closed before the failure
}

TEST_F(MainWindow, ExitButtonClosesTheChildFirstThenAsks)
{
    frm->show();
    EXPECT_EQ(frm->btnsair->property("Tag").toInt(), 99);
    EXPECT_EQ(frm->btnsair->size(), QSize(47, 61));
    EXPECT_EQ(frm->btnsair->cursor().shape(), Qt::PointingHandCursor);

    // With a child open, the first exit click only closes the child, with no question and no
    // termination.
    frm->analysisButtons[1]->click();
    frm->btnsair->click();
    EXPECT_TRUE(children().isEmpty());
    EXPECT_TRUE(seams.dialogs.shown.empty());
    EXPECT_EQ(seams.termination.requests, 0);

    // The answers are consumed in order by the next question asked; No leaves the program running.
    seams.dialogs.answers = {ui::Answer::No};
    frm->btnsair->click();
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    const auto& question = seams.dialogs.shown.front();
    EXPECT_EQ(question.text, "Deseja Finalizar o Módulo?");
    EXPECT_EQ(question.caption, "Atenção");
    EXPECT_EQ(question.icon, ui::Icon::None);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, ui::Answer::No);
    EXPECT_EQ(seams.termination.requests, 0);

    seams.dialogs.answers = {ui::Answer::Yes};
    frm->btnsair->click();
    EXPECT_EQ(seams.termination.requests, 1);
}

TEST_F(MainWindow, ToolbarLayoutAndTheHelpButtonOpeningTheHelpModally)
{
    const struct {
        QToolButton* button;
        QString caption;
        int width;
    } cases[] = {{frm->analysisButtons[0], "Contas Contábeis", 135},
                 {frm->analysisButtons[1], "Contas Correntes", 135},
                 {frm->analysisButtons[2], "Contas Correntes (Mesmo Mês)", 135},
                 {frm->analysisButtons[3], "Conferência do Balancete", 135},
                 {frm->RzToolButton4, "Auda", 87}};
    // For example "Auda" with 87: the width is at least the larger of 87 and the caption's
    // advance, and at most 20 pixels beyond the caption where the caption is wider.
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->toolTip(), c.caption);
        EXPECT_EQ(c.button->height(), 48);
        // The width given, or the caption's whole width where that is more.
        const int caption = c.button->fontMetrics().horizontalAdvance(c.caption);
        EXPECT_GE(c.button->width(), qMax(c.width, caption)) << c.caption.toStdString();
        EXPECT_LE(c.button->width(), qMax(c.width, caption + 20)) << c.caption.toStdString();
        EXPECT_EQ(c.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }

    frm->show();
    bool helpWasModal = false;
    QTimer closer;
    closer.setSingleShot(true);
    // The zero-delay timer fires inside the modal loop that the click enters; it checks that the
    // help is the modal window with the main window as its parent, and closes it so the click
    // returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        helpWasModal = qobject_cast<app::TFrmAjuda*>(modal) && modal->parentWidget() == frm.get();
        if (modal)
            modal->close();
    });
    closer.start(0);
    frm->RzToolButton4->click();
    EXPECT_TRUE(helpWasModal);
    // No help window is left as a child, so closing destroyed it.
    EXPECT_TRUE(frm->findChildren<app::TFrmAjuda*>().isEmpty()); // destroyed when closed
}

// With an analysis window open the keyboard still goes round the whole main window as it
// reads: the exit button, the toolbar, then the analysis window's controls; backwards as well.
TEST_F(MainWindow, TabGoesRoundTheMainWindowThroughTheAnalysisWindow)
{
    frm->FormCreate();
    frm->show();
    // Key clicks reach the focused widget only when the window is active.
    QApplication::setActiveWindow(frm.get());
    frm->analysisButtons[0]->click();
    auto* ledger =
        qobject_cast<analysis::AnalysisWindow*>(frm->mdiArea->currentSubWindow()->widget());
    ASSERT_TRUE(ledger);
    // The order is a cycle from the analysis window's first radio button: exit button, the four
    // analysis buttons, the help button, then the file edit.
    QWidgetList reading{ledger->RadioButton1, frm->btnsair};
    for (QToolButton* button : frm->analysisButtons)
        reading << button;
    reading << frm->RzToolButton4 << ledger->EdtArq1;
    // Sets focus on from, then presses key until stops widgets are recorded, the first being where
    // focus started.
    const auto walk = [](QWidget* from, Qt::Key key, qsizetype stops) {
        from->setFocus();
        QWidgetList walked{QApplication::focusWidget()};
        while (walked.size() < stops) {
            QTest::keyClick(QApplication::focusWidget(), key);
            walked << QApplication::focusWidget();
        }
        return walked;
    };
    EXPECT_EQ(walk(ledger->RadioButton1, Qt::Key_Tab, reading.size()), reading);
    QWidgetList backwards = reading;
    std::reverse(backwards.begin(), backwards.end());
    // Starting from the file edit, Backtab must visit the same widgets in reverse.
    EXPECT_EQ(walk(ledger->EdtArq1, Qt::Key_Backtab, backwards.size()), backwards);
}

} // namespace
