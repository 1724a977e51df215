// The windows on a real X server (Xvfb) under a real window manager (openbox), looked at from
// outside as a person sees them.
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// An X server of its own and openbox on it, for one test.
class Desktop : public ::testing::Test {
protected:
    // A missing tool, an Xvfb that never reports its display, or an openbox that never announces
    // itself marks the test as skipped instead of failed, so machines without these programs still
    // run the rest of the suite.
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xprop"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/packages.sh installs it); "
                             << "the windows are not checked under a window manager";
        // With -displayfd 1, Xvfb chooses a free display number itself and writes it to its
        // standard output, so the test needs no fixed display; -nolisten tcp keeps the server to
        // local connections.
        server.start("Xvfb",
                     {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!server.waitForReadyRead(10000))
            GTEST_SKIP() << "Xvfb did not start: " << server.readAllStandardError().toStdString();
        // The line read is the bare number, e.g. "99\n", which becomes ":99".
        display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        // Kept as a member so that every later process, xprop and the probe included, reaches this
        // server with the xcb platform instead of the runner's own settings.
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        manager.setProcessEnvironment(environment);
        manager.start("openbox", {});
        // Polls xprop every 100 ms until the check property appears; an openbox that has already
        // exited ends the wait early instead of using the full ten seconds.
        for (QDeadlineTimer deadline(10000); !managed(); QThread::msleep(100))
            if (deadline.hasExpired() || manager.state() == QProcess::NotRunning)
                GTEST_SKIP() << "openbox did not start on " << display.toStdString();
    }
    void TearDown() override
    {
        // The manager is stopped before the server, so openbox loses its display only after being
        // asked to quit; each process gets five seconds after terminate before it is killed.
        for (QProcess* p : {&manager, &server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    // Runs a helper on this test's display and returns what it wrote to standard output by then; a
    // helper still running after 30 seconds gives whatever output had arrived.
    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(program, arguments);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A window manager announces itself on the root window.
    bool managed()
    {
        // xprop prints "window id" only when the root window carries the property, so its absence
        // means no manager has taken the display yet.
        return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
    }

    QProcess server;
    QProcess manager;
    QString display;
    QProcessEnvironment environment;
};

// Converting to one format lets the two captures be compared with == and their pixels read the
// same way; a file that can't be read gives a null image.
QImage load(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// An import's wait window is on screen, and shows each new percentage, while the import
// runs without returning to the event loop.
TEST_F(Desktop, TheWaitWindowPaintsDuringALongLoop)
{
    QTemporaryDir pictures;
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(LOOK_PROBE, {"wait", pictures.path()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // Four space-separated integers are expected, e.g. "100 200 238 48" for a window at (100,200)
    // measuring 238 by 48; any other count fails before any pixel is read.
    const QStringList g = QString::fromLatin1(probe.readAllStandardOutput()).split(' ');
    ASSERT_EQ(g.size(), 4);
    const QRect window(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
    ASSERT_EQ(window.size(), QSize(238, 48));

    const QImage first = load(pictures.filePath("first.png"));
    const QImage second = load(pictures.filePath("second.png"));
    ASSERT_FALSE(first.isNull());
    // Counts the pixels inside the window on the first capture that differ from the colour
    // QColor(40, 200, 40); for 238 by 48, 11424 pixels, more than 11424*9/10 = 10281 must differ.
    int painted = 0;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            painted += first.pixelColor(x, y) != QColor(40, 200, 40);
    EXPECT_GT(painted, window.width() * window.height() * 9 / 10) << "not on screen";

    // Only the text line, shifted by the window's top-left, is compared, so differences elsewhere
    // between the captures don't count.
    const QRect line = QRect(43, 12, 173, 25).translated(window.topLeft()); // "NN% Concluído..."
    EXPECT_NE(first.copy(line), second.copy(line)) << "the percentage was not repainted";
}

// The captions on the title bars are the windows' own, without the program's name after them.
TEST_F(Desktop, TitleBarsShowExactlyTheCaptions)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(LOOK_PROBE, {"captions"});
    QStringList shown;
    // Lines are collected until "ready" appears; thirty seconds of silence ends the loop, and the
    // check below then fails with the probe's standard error.
    while (probe.waitForReadyRead(30000)) {
        while (probe.canReadLine())
            shown << QString::fromUtf8(probe.readLine()).trimmed();
        if (shown.contains("ready"))
            break;
    }
    ASSERT_TRUE(shown.contains("ready")) << probe.readAllStandardError().toStdString();
    shown.removeAll("ready");
    ASSERT_EQ(shown.size(), 3);
    for (const QString& line : shown) {
        // section(' ', 1) keeps everything after the first space, so a caption containing spaces
        // stays whole.
        const QString id = line.section(' ', 0, 0);
        const QString caption = line.section(' ', 1);
        const QString property = run("xprop", {"-id", id, "_NET_WM_NAME"});
        // The whole xprop line must match, so any text added after the caption fails the test.
        EXPECT_EQ(property.trimmed(), "_NET_WM_NAME(UTF8_STRING) = \"" + caption + "\"");
    }
    // The test waits for the probe to end after its standard input closes; it is not killed here.
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(10000));
}

} // namespace
