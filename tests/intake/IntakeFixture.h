#pragma once

#include "TempFiles.h"
#include "data/DataModule.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// One demo installation (year 2014, the fixture schemas in its XSD folder) for a whole suite;
// each test gets a fresh data module with its accounting connection open and a fresh intake.
class IntakeFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        installation = tools::createInstallation(
            root->path(), {.schemaSource = QStringLiteral(QUINTARELO_FIXTURES "/xsd")});
    }
    static void TearDownTestSuite() { root.reset(); }

    void SetUp() override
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

    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("doc.xml"))
    {
        return writeFile(dir.filePath(name), bytes);
    }

    inline static std::unique_ptr<QTemporaryDir> root;
    inline static tools::Installation installation;

    QTemporaryDir dir;
    testing_support::ScriptedEnvironment seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;
};
