#pragma once

#include "data/DataModule.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// The program started on an installation: the data module with both connections and the
// intake beside it. Tests that use it link qui_intake and qui_demo.
class RunningProgram : public ::testing::Test {
protected:
    void start(const tools::Installation& installation)
    {
        settings::setProgramFolder(installation.programFolder);
        dm = std::make_unique<data::TDM>(seams.env());
        dm->DataModuleCreate();
        dm->Conexao->open();
        intake = std::make_unique<intake::XmlIntake>(*dm);
    }
    void TearDown() override
    {
        intake.reset();
        dm.reset();
        settings::setProgramFolder({});
    }

    ScriptedEnvironment seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;
};

// A fresh installation per test (year 2014, the fixture schemas in its XSD folder) with the
// program started on it.
class InstalledProgram : public RunningProgram {
protected:
    void SetUp() override
    {
        inst = tools::createInstallation(dir.path(), {.schemaSource = QUINTARELO_FIXTURES "/xsd"});
        start(inst);
    }

    // Writes a file into the test's folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    tools::Installation inst;
};

} // namespace testing_support
