/*
 * Runs a private Firebird server for tests. The constructor builds a configuration folder in a
 * temporary directory and environment variables that point the engine there. It makes the security
 * database once with isql in embedded mode, then starts the server on a free loopback port, trying
 * up to three ports. stop, restart, pause and resume act on that one process through signals.
 * connectedTo reads /proc to tell whether a process holds an established TCP connection to a port.
 * OnFirebirdServer shares one server across a test suite and turns a start failure into a failure
 * of each test.
 */
#include "support/FirebirdServer.h"

#include "data/DataModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");

// Every start-up problem leaves through this exception, which OnFirebirdServer::SetUpTestSuite
// catches.
[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error("the test Firebird server did not start: " + why.toStdString());
}

// The package's own folder (message file, character sets), which a private configuration
// folder does not have.
QString firebirdRoot()
{
    // /usr/lib/<architecture>/firebird/3.0
    const QStringList architectures =
        QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The first architecture folder that holds the message file wins.
    for (const QString& architecture : architectures) {
        const QString root = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(architecture);
        if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")))
            return root;
    }
    fail(QStringLiteral("no /usr/lib/*/firebird/3.0/firebird.msg (package firebird3.0-common)"));
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on right now; the server may still lose it to someone faster, which
// start-up notices and answers with another one.
int freePort()
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The
    // socket is closed before returning so that the server can bind the port itself.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(s);
    if (!bound)
        fail(QStringLiteral("no free port on 127.0.0.1"));
    return ntohs(address.sin_port);
}

bool listening(int port)
{
    // A connect succeeds only if something accepts on that port.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

} // namespace

FirebirdServer::FirebirdServer()
{
    if (!QFileInfo(kServerProgram).isExecutable())
        fail(kServerProgram + QStringLiteral(" not found (package firebird3.0-server, installed "
                                             "by scripts/packages.sh)"));
    if (!dir_.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QString root = firebirdRoot();
    QDir(dir_.path()).mkpath(QStringLiteral("lock"));
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
    // The character sets are linked from the package folder, since the private folder has none.
    QFile::link(root + QStringLiteral("/intl"), dir_.filePath(QStringLiteral("intl")));

    // FIREBIRD points the engine at this folder's firebird.conf; everything it writes stays
    // here, apart from the log, which goes where the package keeps it.
    environment_ = QProcessEnvironment::systemEnvironment();
    // Inherited credentials are removed so that neither isql nor the server sees the caller's
    // login.
    environment_.remove(QStringLiteral("ISC_USER"));
    environment_.remove(QStringLiteral("ISC_PASSWORD"));
    environment_.insert(QStringLiteral("FIREBIRD"), dir_.path());
    environment_.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("lock")));
    environment_.insert(QStringLiteral("FIREBIRD_TMP"), dir_.filePath(QStringLiteral("tmp")));
    environment_.insert(QStringLiteral("FIREBIRD_MSG"), root);

    // Each attempt rewrites firebird.conf with a new port.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        QFile conf(dir_.filePath(QStringLiteral("firebird.conf")));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write ") + conf.fileName());
        conf.write(QStringLiteral("ServerMode = Super\n"
                                  "RemoteServicePort = %1\n"
                                  "RemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2\n")
                       .arg(port_)
                       .arg(dir_.filePath(QStringLiteral("security3.fdb")))
                       .toUtf8());
        conf.close();
        // The security database is made only on the first attempt, after firebird.conf exists,
        // because the embedded engine that isql runs finds its database path there; later attempts
        // reuse it.
        if (attempt == 0)
            createSecurityDatabase();
        if (startOn(port_))
            return;
    }
    fail(QStringLiteral("three ports taken in a row"));
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::host() const
{
    return QStringLiteral("127.0.0.1/%1").arg(port_);
}

// Made by Firebird's own isql on the embedded engine under the private configuration, as an
// administrator prepares a server: the logins, and the right to create the analysis database.
void FirebirdServer::createSecurityDatabase()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        fail(QStringLiteral("isql-fb not found (package firebird3.0-utils)"));
    QProcessEnvironment embedded = environment_;
    // Embedded mode runs as SYSDBA with no password.
    embedded.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    QProcess process;
    process.setProcessEnvironment(embedded);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -bail stops at the first failing statement, so any error shows as a non-zero exit code.
    process.start(isql, {QStringLiteral("-q"), QStringLiteral("-bail")});
    process.write(QStringLiteral("CREATE DATABASE '%1';\n"
                                 "CREATE USER %2 PASSWORD '%3' USING PLUGIN Srp;\n"
                                 "CREATE USER %4 PASSWORD '%5' USING PLUGIN Srp;\n"
                                 "GRANT CREATE DATABASE TO USER %4;\n"
                                 "COMMIT;\n")
                      .arg(dir_.filePath(QStringLiteral("security3.fdb")),
                           data::TDM::kAccountingUser, data::TDM::kAccountingPassword,
                           data::TDM::kAnalysisUser, data::TDM::kAnalysisPassword)
                      .toUtf8());
    // Closing input gives isql its end of file, so it quits after COMMIT.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(QStringLiteral("the security database could not be made: ") +
             QString::fromLocal8Bit(process.readAll()));
}

void FirebirdServer::restart()
{
    stop();
    // Restarting on the same port keeps host() valid for clients made before the stop.
    if (!startOn(port_))
        fail(QStringLiteral("port %1 was taken while the server was down").arg(port_));
}

bool FirebirdServer::startOn(int port)
{
    server_.setProcessEnvironment(environment_);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setWorkingDirectory(dir_.path());
    // A test process that dies takes its server with it.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server_.start(kServerProgram, {});
    if (!server_.waitForStarted(10000))
        fail(kServerProgram + QStringLiteral(": ") + server_.errorString());
    QElapsedTimer waited;
    waited.start();
    // Ready means the port accepts connections while this process still runs; otherwise another
    // process could be the one answering.
    while (waited.elapsed() < 30000) {
        if (listening(port) && server_.state() == QProcess::Running)
            return true;
        // The 100 ms wait also paces the loop. If the server has ended while the port answers,
        // someone else holds the port, and false sends the constructor on to a new one.
        if (server_.waitForFinished(100)) {
            const QString output = QString::fromLocal8Bit(server_.readAll());
            if (listening(port))
                return false; // someone else took the port first
            fail(QStringLiteral("the server ended at once: ") + output);
        }
    }
    stop();
    fail(QStringLiteral("nothing listens on 127.0.0.1:%1 after 30 s").arg(port));
}

void FirebirdServer::stop()
{
    // Asks with SIGTERM and waits 15 s, then kills and waits up to 5 s more.
    if (server_.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(server_.processId()), SIGTERM);
    if (!server_.waitForFinished(15000)) {
        ::kill(pid_t(server_.processId()), SIGKILL);
        server_.waitForFinished(5000);
    }
}

// SIGSTOP freezes the server without closing its sockets, so clients get no answer until resume
// sends SIGCONT.
void FirebirdServer::pause()
{
    ::kill(pid_t(server_.processId()), SIGSTOP);
}

void FirebirdServer::resume()
{
    ::kill(pid_t(server_.processId()), SIGCONT);
}

bool connectedTo(qint64 processId, int port)
{
    // The process's sockets by inode, then the system's connections to the port by inode.
    QSet<QString> sockets;
    // Each descriptor of a socket links to "socket:[inode]"; mid(8) drops "socket:[" and
    // chopped(1) drops the "]", so "socket:[12345]" gives "12345".
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(processId));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(u'/', -1);
        if (target.startsWith(QStringLiteral("socket:[")))
            sockets.insert(target.mid(8).chopped(1));
    }
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // /proc/net/tcp writes ports as four upper-case hex digits, so port 40000 is matched as
    // ":9C40".
    const QString remote = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        if (f.size() > 9 && f[2].endsWith(remote.toLatin1()) && f[3] == "01" &&
            sockets.contains(QString::fromLatin1(f[9])))
            return true;
    }
    return false;
}

// Shared by every test of a suite; it is made in SetUpTestSuite and destroyed in
// TearDownTestSuite.
std::unique_ptr<FirebirdServer> OnFirebirdServer::server_;
std::string OnFirebirdServer::startFailure_;

void OnFirebirdServer::SetUpTestSuite()
{
    try {
        // The exception is kept instead of escaping, so each test can fail with its message.
        server_ = std::make_unique<FirebirdServer>();
    } catch (const std::exception& e) {
        startFailure_ = e.what();
    }
}

void OnFirebirdServer::TearDownTestSuite()
{
    // Destroying the server stops its process.
    server_.reset();
}

void OnFirebirdServer::SetUp()
{
    // A fatal failure in SetUp skips the test body.
    if (!server_)
        GTEST_FAIL() << startFailure_;
}

} // namespace testing_support
