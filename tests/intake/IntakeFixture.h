#pragma once

#include "TempFiles.h"
#include "support/InstalledProgram.h"

// One demo installation (year 2014, the fixture schemas in its XSD folder) for a whole suite;
// each test gets a fresh data module with its accounting connection open and a fresh intake.
class IntakeFixture : public testing_support::RunningProgram {
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        installation = tools::createInstallation(
            root->path(), {.schemaSource = QStringLiteral(QUINTARELO_FIXTURES "/xsd")});
    }
    static void TearDownTestSuite() { root.reset(); }

    void SetUp() override { start(installation); }

    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("doc.xml"))
    {
        return writeFile(dir.filePath(name), bytes);
    }

    inline static std::unique_ptr<QTemporaryDir> root;
    inline static tools::Installation installation;

    QTemporaryDir dir;
};
