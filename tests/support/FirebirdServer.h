#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// A Firebird 3 server of the tests' own on loopback, as shared installations use one: the
// `firebird` program of the firebird3.0-server package, run with a private configuration,
// lock folder and security database in a temporary folder, on a free port, bound to
// 127.0.0.1. It knows the two logins of an installation (the accounting one and the analysis
// one, which may create databases). No system service is involved. The server is stopped by
// its process id when the object goes, and dies with the test process if that crashes.
class FirebirdServer {
public:
    // Raises std::runtime_error with the reason when the server does not start.
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // "127.0.0.1/<port>": the Servidor of a KELD.INI that uses this server.
    QString host() const;
    int port() const { return port_; }
    qint64 processId() const { return server_.processId(); }
    // Stops the server in its tracks, and lets it go on: clients that connect meanwhile wait
    // at their first request, so that several of them start their work at one moment.
    void pause();
    void resume();

    // Ends the server as its service would be stopped; every connection to it is lost.
    void stop();
    // Starts it again on the same port, with the same databases and logins.
    void restart();

private:
    void createSecurityDatabase();
    bool startOn(int port);

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
    QProcess server_;
    int port_ = 0;
};

// Whether the process holds a TCP connection to the loopback port (one it opened itself).
bool connectedTo(qint64 processId, int port);

// Tests of one suite share one server, started before the first and stopped after the last.
// When it cannot start, every test of the suite fails with the reason.
class OnFirebirdServer : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static FirebirdServer& server() { return *server_; }

private:
    static std::unique_ptr<FirebirdServer> server_;
    static std::string startFailure_;
};

} // namespace testing_support
