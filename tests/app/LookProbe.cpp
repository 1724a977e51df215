// Shows the program's windows on a real X display for WindowManagerTest, which looks at
// them from outside.
//   look_probe wait FOLDER  - a wait window over a long loop that never returns to the event
//                             loop; two pictures of the screen go to FOLDER, the window's
//                             geometry to the standard output
//   look_probe captions     - windows with their captions; prints "ID CAPTION" lines and
//                             "ready", then waits for the standard input to close
#include "app/FrmAguarde.h"
#include "app/FrmAjuda.h"
#include "app/Look.h"
#include "app/WaitWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace {

void grabScreen(const QString& path)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

int waitWindow(const QString& folder)
{
    // The program's main window behind, in a colour the wait window does not use.
    QWidget behind;
    QPalette palette = behind.palette();
    palette.setColor(QPalette::Window, QColor(40, 200, 40));
    behind.setPalette(palette);
    behind.setAutoFillBackground(true);
    behind.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    behind.show();
    if (!QTest::qWaitForWindowExposed(&behind))
        return 2;

    app::QtWaitWindows waits;
    const std::unique_ptr<ui::Progress> progress = waits.openPlain("Inserindo Informações");
    const int records = 400;
    for (int done = 1; done <= records; ++done) {
        QElapsedTimer work; // a record's insert
        work.start();
        while (work.elapsed() < 5) {
        }
        progress->setText(ui::percentDone(done, records));
        if (done == records / 4)
            grabScreen(folder + "/first.png");
        if (done == records * 3 / 4)
            grabScreen(folder + "/second.png");
    }
    const QRect g = app::FrmAguarde->geometry();
    std::printf("%d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
    return 0;
}

int captions()
{
    app::TFrmAjuda help;
    QMessageBox attention(QMessageBox::Warning, "Atenção", "Informe o Arquivo XML!!!");
    QMessageBox error(QMessageBox::Critical, "Erro na Base de Dados",
                      "Base de Dados do XML não "
                      "encontrada !!!");
    for (QWidget* window : std::initializer_list<QWidget*>{&help, &attention, &error}) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return 2;
        std::printf("%llu %s\n", static_cast<unsigned long long>(window->winId()),
                    qUtf8Printable(window->windowTitle()));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    input.readAll(); // until the test closes it
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    app::nameProgram();
    app::installLook(application);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == "wait")
        return waitWindow(args[2]);
    if (args.size() == 2 && args[1] == "captions")
        return captions();
    return 1;
}
