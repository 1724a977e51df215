#pragma once

#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A throwaway installation: a program folder inside a temporary folder, no per-user folder
// and no domain unless a test sets them.
class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        qunsetenv("APPDATA");
        qunsetenv("USERDOMAIN");
        useProgramFolder(QStringLiteral("prog"));
    }
    void TearDown() override
    {
        settings::setProgramFolder({});
        settings::setExecutableBaseName({});
        settings::setExceptionHandlerInstaller({});
        qunsetenv("APPDATA");
        qunsetenv("USERDOMAIN");
    }

    // Makes <tmp>/<relative>/ the program folder.
    void useProgramFolder(const QString& relative)
    {
        program = tmp.path() + QLatin1Char('/') + relative + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(program));
        settings::setProgramFolder(program);
    }

    // Writes an INI file as the accounting product does: Latin-1, CRLF line ends.
    static void writeFile(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString crlf = text;
        file.write(crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toLatin1());
    }

    void writeKeld(const QString& keys) { writeFile(program + "KELD.INI", "[KELD]\n" + keys); }

    // "{TMP}" stands for the temporary folder in settings texts and expected paths.
    QString withTmp(QString text) const { return text.replace("{TMP}", tmp.path()); }

    QTemporaryDir tmp;
    QString program;
};
