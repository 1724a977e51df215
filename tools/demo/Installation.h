#pragma once

#include <QByteArray>
#include <QString>

namespace tools {

// A complete installation in one folder, as the accounting product leaves it plus our own
// settings: program/ (KELD.INI, AUDESP.INI), KELD_8/ARQ<year>/KELD<year>.FDB (client, chart
// of accounts, logo), an empty KELD_8/GRAVEX/ for the analysis database, and xsd/ when a
// schema folder is given. Used by the demo builder and by the tests.
struct Installation {
    QString root;
    QString programFolder;      // with trailing "/"
    QString keldRoot;           // <root>/KELD_8/
    QString accountingDatabase; // <root>/KELD_8/ARQ<year>/KELD<year>.FDB
    QString analysisDatabase;   // <root>/KELD_8/GRAVEX/QUINTARELO<year>.FDB (made by the program)
    QString xsdFolder;          // <root>/xsd
};

struct InstallationOptions {
    QString year = QStringLiteral("2014");
    bool accountingDatabase = true;
    // A Firebird server ("host" or "host/port") on this machine: the settings then reach
    // both databases through it (Servidor), at the same folders.
    QString server{};
    QString schemaSource{}; // folder copied to <root>/xsd; nothing when empty
};

Installation createInstallation(const QString& root, const InstallationOptions& options = {});

// The accounting product's database with the three tables the program reads.
void createAccountingDatabase(const QString& path, const QString& fiscalYear);

// The entity's logo, a small bitmap.
QByteArray demoLogo();

inline constexpr const char* kDemoEntityName = "PREFEITURA MUNICIPAL DE VIVOZEDO";

} // namespace tools
