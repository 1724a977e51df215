#pragma once

#include "data/Firebird.h"
#include "data/NamedConnection.h"
#include "ui/Environment.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {

// A connection of the data module: its set-up runs each time before it connects.
class DbConnection : public NamedConnection {
    Q_OBJECT
public:
    DbConnection(const QString& name, QString user, QString password, QObject* parent);

    void open() override;
    void close() override;
    bool isOpen() const override { return connection_.isOpen(); }
    QString server() const override;

    // The open connection; a closed one is opened first (running its set-up), as a record
    // set does when it needs it.
    fb::Connection& connection();

    std::function<void()> beforeConnect;
    QString database; // set by the set-up before each connection

private:
    fb::Connection connection_;
    QString user_;
    QString password_;
};

// A query read whole into memory, with the open/closed state of a record set.
class QueryRecordSet {
public:
    explicit QueryRecordSet(QString sql) : sql_(std::move(sql)) {}

    void open(fb::Connection& connection);
    void close() { rows_.reset(); }
    bool isOpen() const { return rows_.has_value(); }

    // A field of the first row; empty when there is no row. Raises the data-access errors of a
    // closed record set or an unknown field.
    QVariant field(const QString& name) const;

private:
    QString sql_;
    std::optional<fb::Rows> rows_;
};

// Account titles of the audit court's chart of accounts, the whole chart read once for a load:
// a query per account, which no index of the accounting product's table serves, would cost more
// than the load itself. Codes compare as the database compares them (data/StoredText.h); of two
// rows with one code the first read wins; a code without a row has an empty title.
class AccountTitles {
public:
    explicit AccountTitles(fb::Connection& connection);
    QString title(const QString& accountCode) const;

private:
    QHash<QString, QString> titles_;
};

// The data module: both connections, the accounting record sets and the start-up work.
// Its object name is "DM" and the accounting connection's is "Conexao", so the exception
// handler can find them.
class TDM : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAccountingUser = "QRTKELD8";
    static constexpr const char* kAccountingPassword = "wubo";
    static constexpr const char* kAnalysisUser = "LLVZJM";
    static constexpr const char* kAnalysisPassword = "quorvandi";

    TDM(ui::Environment env, QObject* parent = nullptr);

    void DataModuleCreate();
    // Set by DataModuleCreate when it has told why the program cannot go on (a configured year
    // that is not a year, a client library that does not load, an analysis database held by
    // another process, not writable, unusable, on a server out of reach, or that could not be
    // created) and asked to end: nothing more should be tried, and nothing was created.
    bool stopped() const { return stopped_; }
    // What DataModuleCreate says when another process holds the analysis database, when the
    // program words it for its own users; the shared wording of installationInUseMessage()
    // while empty.
    QString installationInUseText;
    // How a trial connection to a database file went, with the accounting login.
    enum class Trial { Opened, Failed, HeldElsewhere, NoWriteAccess, Unusable, Unreachable };
    Trial TESTA_CONEXAO(const QString& fileName, const QString& pathCode);
    // Creates the database whole or not at all, and says why when it cannot; true when the
    // database is there afterwards.
    bool CRIA_BANCO(const QString& fileName, const QString& user, const QString& password);
    void ConexaoBeforeConnect();
    void ConexaoXMLBeforeConnect();

    DbConnection* Conexao;
    DbConnection* ConexaoXML;

    // Program-wide texts: the configured year and the thirteen schema base names.
    QString ano;
    QStringList schemaBaseNames;
    // The base name of one kind ("CONTASCONTABEIS_13"), empty while it is not built.
    QString schemaBaseName(const QString& kind) const;
    // Reads the configured year and builds the base names from it, as the accounting
    // connection's set-up does; needs the settings only, no database.
    void buildSchemaBaseNames();

    // Client entity (first row of CADCLI) and logo; closed and reopened by their readers.
    QueryRecordSet CDSCLIENTE{QStringLiteral("SELECT * FROM CADCLI")};
    QueryRecordSet CdsLogo{QStringLiteral("SELECT * FROM LOGO")};
    void reopen(QueryRecordSet& recordSet);

    ui::Environment env;

    // The kinds of document whose schema base names are built, in their fixed order.
    static const QStringList& schemaKinds();

private:
    Trial trialConnection(const QString& database);
    void readConfiguredYear();
    QString databasePath(const QString& pathCode, const QString& fileName) const;
    void stop(const QString& message);
    // The set-up's reaction to a trial that did not open the database `which` ("do sistema",
    // "do XML"): a file there but unusable is said to be so, anything else not found, and the
    // program is to end; a server out of reach is left for the connection itself to report,
    // so that a later action finds it again once it is back.
    void reportTrial(Trial trial, const QString& which, const QString& database);
    void createMissingTable(const QString& table);

    bool stopped_ = false;
};

// The client library to load for the settings key DLL.
QString clientLibraryName(const QString& configured);

// The message shown when another process holds the installation's databases.
QString installationInUseMessage();

} // namespace data
