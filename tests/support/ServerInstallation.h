#pragma once

#include "demo/Installation.h"
#include "settings/Paths.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

namespace testing_support {

// An installation whose KELD.INI names the suite's test server (Servidor), as shared
// installations do, with the program folder pointed at it. Tests that use it link qui_demo.
struct ServerInstallation : OnFirebirdServer {
    QTemporaryDir dir;
    tools::Installation inst;
    ScriptedEnvironment seams;

    void SetUp() override
    {
        OnFirebirdServer::SetUp();
        if (HasFatalFailure())
            return;
        inst = tools::createInstallation(dir.path(), {.server = server().host()});
        settings::setProgramFolder(inst.programFolder);
    }
    void TearDown() override { settings::setProgramFolder({}); }
};

} // namespace testing_support
