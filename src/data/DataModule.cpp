#include "data/DataModule.h"

#include "data/AnalysisSchema.h"
#include "data/StoredText.h"
#include "settings/PathTable.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "ui/Conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

namespace data {

namespace {

// The caption of the boxes that end the program for a database it cannot use.
const QString kDatabaseError = QStringLiteral("Erro na Base de Dados");

} // namespace

DbConnection::DbConnection(const QString& name, QString user, QString password, QObject* parent)
    : NamedConnection(parent), user_(std::move(user)), password_(std::move(password))
{
    setObjectName(name);
}

void DbConnection::open()
{
    if (beforeConnect)
        beforeConnect();
    connection_.open({database, user_, password_, QStringLiteral("RoleName")});
}

void DbConnection::close()
{
    connection_.close();
}

QString DbConnection::server() const
{
    // "host:path" or "host/port:path"; a colon at the second place is a Windows drive letter.
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return colon > 1 ? database.left(colon) : QString();
}

fb::Connection& DbConnection::connection()
{
    if (!connection_.isOpen())
        open();
    return connection_;
}

void QueryRecordSet::open(fb::Connection& connection)
{
    rows_ = connection.query(sql_);
}

QVariant QueryRecordSet::field(const QString& name) const
{
    if (!rows_)
        throw failures::DataAccessError::closedDataset();
    const int index = rows_->indexOf(name);
    if (index < 0)
        throw failures::DataAccessError::fieldNotFound(name);
    return rows_->rows.empty() ? QVariant() : rows_->rows.front()[index];
}

AccountTitles::AccountTitles(fb::Connection& connection)
{
    const fb::Rows chart = connection.query(QStringLiteral("SELECT BALCO, TITCO FROM CONPLA_TCE"));
    titles_.reserve(qsizetype(chart.rows.size()));
    for (const QVariantList& row : chart.rows) {
        const QString code = comparedText(row[0].toString());
        if (!titles_.contains(code))
            titles_.insert(code, row[1].toString());
    }
}

QString AccountTitles::title(const QString& accountCode) const
{
    return titles_.value(comparedText(accountCode));
}

QString installationInUseMessage()
{
    return QStringLiteral("A instalação está em uso por outro processo (o programa ou o "
                          "quintarelo-cli está aberto?). Feche-o e tente novamente.");
}

QString clientLibraryName(const QString& configured)
{
    // The product's default names the Windows client; elsewhere it means this platform's own.
    if (configured.isEmpty() ||
        configured.compare(QLatin1String("fbclient.dll"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libfbclient.so.2");
    return configured;
}

namespace {

// Why the operating system refused the file, as the person can act on it.
QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Não há espaço livre no disco.");
    case EFBIG:
        return QStringLiteral("O arquivo passou do tamanho que o disco permite.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Não há permissão para gravar na pasta.");
    case EROFS:
        return QStringLiteral("O disco é somente leitura.");
    case ENOENT:
        return QStringLiteral("A pasta não existe.");
    case EEXIST:
        return QStringLiteral("Já existe um arquivo com esse nome.");
    default:
        return {};
    }
}

// The configured year (key Ano of the KELD.INI at settingsFile) is not a year of four digits.
QString invalidYearMessage(const QString& settingsFile, const QString& year)
{
    return QStringLiteral("Ano configurado inválido no arquivo %1: \"%2\".\rInforme na seção "
                          "[KELD] a chave Ano com o ano de quatro dígitos, por exemplo Ano=2014."
                          "\rO Sistema será finalizado.")
        .arg(settingsFile, year);
}

// The analysis database exists but cannot be written.
QString analysisDatabaseNotWritableMessage(const QString& database)
{
    return QStringLiteral("A Base de Dados de Análise do XML não pode ser gravada: %1\rO arquivo "
                          "está somente leitura ou sem permissão de gravação. Verifique as "
                          "permissões do arquivo.\rO Sistema será finalizado.")
        .arg(database);
}

// The database client library cannot be loaded.
QString driverLibraryMissingMessage(const QString& libraryName)
{
    return QStringLiteral(
               "Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
               "encontrado (%1) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o "
               "atualizador automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\r"
               "O Sistema será finalizado.")
        .arg(libraryName);
}

// A database file is there but cannot be opened: damaged, another kind of file or encrypted.
// `which` names the database as the set-ups' messages do ("do sistema", "do XML").
QString unusableDatabaseMessage(const QString& which, const QString& database)
{
    return QStringLiteral("A Base de Dados %1 não pode ser aberta: o arquivo está danificado ou "
                          "não é uma base de dados do Firebird.\r%2\rO Sistema será finalizado.")
        .arg(which, database);
}

// The server of a database cannot be reached.
QString serverUnreachableMessage(const QString& which, const QString& database)
{
    return QStringLiteral("Não foi possível conectar ao servidor da Base de Dados %1.\r%2\r"
                          "Verifique se o servidor está ligado e acessível pela rede.\rO Sistema "
                          "será finalizado.")
        .arg(which, database);
}

// The analysis database could not be created, with the reason.
QString creationFailedMessage(const QString& database, const fb::DriverError& error)
{
    QString reason = systemReason(error.systemError());
    if (reason.isEmpty() && error.serverUnreachable())
        reason = QStringLiteral("O servidor não pôde ser alcançado pela rede.");
    if (reason.isEmpty())
        reason = error.message(); // the engine's own words, for what is rarer than the above
    return QStringLiteral("Não foi possível criar a Base de Dados de Análise do XML.\r%1\r%2")
        .arg(database, reason);
}

} // namespace

TDM::TDM(ui::Environment environment, QObject* parent)
    : QObject(parent), Conexao(new DbConnection(QStringLiteral("Conexao"), kAccountingUser,
                                                kAccountingPassword, this)),
      ConexaoXML(
          new DbConnection(QStringLiteral("ConexaoXML"), kAnalysisUser, kAnalysisPassword, this)),
      env(environment)
{
    setObjectName(QStringLiteral("DM"));
    for (int i = 0; i < schemaKinds().size(); ++i)
        schemaBaseNames << QString();
    Conexao->beforeConnect = [this] { ConexaoBeforeConnect(); };
    ConexaoXML->beforeConnect = [this] { ConexaoXMLBeforeConnect(); };
}

const QStringList& TDM::schemaKinds()
{
    static const QStringList kinds{"PPA_INICIAL",        "LDO_INICIAL",        "LOA_INICIAL",
                                   "PPA_ATUALIZACAO",    "LDO_ATUALIZACAO",    "LOA_ATUALIZACAO",
                                   "CADASTROSCONTABEIS", "CONTASCORRENTES",    "CONTASCONTABEIS",
                                   "CONTASCORRENTES_13", "CONTASCONTABEIS_13", "CONTASCORRENTES_14",
                                   "CONTASCONTABEIS_14"};
    return kinds;
}

QString TDM::schemaBaseName(const QString& kind) const
{
    const int i = schemaKinds().indexOf(kind);
    return i < 0 ? QString() : schemaBaseNames[i];
}

void TDM::readConfiguredYear()
{
    ano = settings::configuredYear();
}

// The settings hold Windows folders; a local database path is taken as the file system
// does, a server one ("host:path") as written.
QString TDM::databasePath(const QString& pathCode, const QString& fileName) const
{
    const QString path = settings::CAMINHO_SISTEMA(pathCode) + fileName;
    return settings::KeldSettings::read().servidor.isEmpty() ? settings::localPath(path) : path;
}

TDM::Trial TDM::TESTA_CONEXAO(const QString& fileName, const QString& pathCode)
{
    QString code = pathCode;
    const qsizetype d = code.indexOf(QLatin1Char('D'));
    if (d >= 0)
        code[d] = QLatin1Char('B');
    return trialConnection(databasePath(code, fileName));
}

// Always with the accounting login, whichever database is tried.
TDM::Trial TDM::trialConnection(const QString& database)
{
    try {
        fb::loadClient(clientLibraryName(settings::KeldSettings::read().dll));
        fb::Connection trial;
        trial.open({database, QString::fromLatin1(kAccountingUser),
                    QString::fromLatin1(kAccountingPassword), QStringLiteral("RoleName")});
        trial.close();
        return Trial::Opened;
    } catch (const fb::DriverError& e) {
        if (e.heldByAnotherProcess())
            return Trial::HeldElsewhere;
        if (e.noWriteAccess())
            return Trial::NoWriteAccess;
        if (e.unusableFile())
            return Trial::Unusable;
        return e.serverUnreachable() ? Trial::Unreachable : Trial::Failed;
    } catch (const std::exception&) {
        return Trial::Failed;
    }
}

bool TDM::CRIA_BANCO(const QString& fileName, const QString& user, const QString& password)
{
    // A local file is ours to take back; on a server the engine keeps the file to itself.
    const bool local = settings::KeldSettings::read().servidor.isEmpty();
    const bool existed = local && QFileInfo::exists(fileName);
    try {
        fb::createDatabase({fileName, user, password, {}}, 8192);
        return true;
    } catch (const fb::ClientLibraryError& e) {
        // Another workstation starting at the same moment may have created it first; then the
        // database is there and the error would only mislead.
        if (trialConnection(fileName) == Trial::Opened)
            return true;
        // A creation that failed half-way (a full disk) leaves a file no start could open or
        // create again: nothing is better than that.
        if (local && !existed)
            QFile::remove(fileName);
        env.dialogs.beep();
        env.dialogs.inform(creationFailedMessage(fileName, e.cause()), QStringLiteral("Erro"),
                           ui::Icon::Error);
        return false;
    }
}

void TDM::reportTrial(Trial trial, const QString& which, const QString& database)
{
    if (trial == Trial::Opened || trial == Trial::Unreachable)
        return;
    env.dialogs.inform(
        trial == Trial::Unusable
            ? unusableDatabaseMessage(which, database)
            : QStringLiteral("Base de Dados %1 não encontrada !!! O Sistema será finalizado.")
                  .arg(which),
        kDatabaseError, ui::Icon::Error);
    env.termination.requestTermination();
}

void TDM::ConexaoBeforeConnect()
{
    const QString dll = clientLibraryName(settings::KeldSettings::read().dll);
    try {
        fb::loadClient(dll);
    } catch (const fb::ClientMissing&) {
        env.dialogs.inform(driverLibraryMissingMessage(dll), kDatabaseError, ui::Icon::Error);
        env.termination.requestTermination();
    }
    readConfiguredYear();
    const QString file = QStringLiteral("KELD") + ano + QStringLiteral(".FDB");
    Conexao->database = databasePath(QStringLiteral("B"), file);
    reportTrial(TESTA_CONEXAO(file, QStringLiteral("D")), QStringLiteral("do sistema"),
                Conexao->database);
    buildSchemaBaseNames();
}

void TDM::buildSchemaBaseNames()
{
    readConfiguredYear();
    const int year = int(ui::toInteger(ano));
    for (int i = 0; i < schemaKinds().size(); ++i) {
        const bool initialPlanning = i < 3;
        if (initialPlanning && year < 2007)
            continue; // these kinds did not exist before 2007: keep what they had
        schemaBaseNames[i] = QStringLiteral("AUDESP_") + schemaKinds()[i] + QLatin1Char('_') + ano +
                             QStringLiteral("_A");
    }
}

void TDM::ConexaoXMLBeforeConnect()
{
    readConfiguredYear();
    const QString file = QStringLiteral("QUINTARELO") + ano + QStringLiteral(".FDB");
    ConexaoXML->database = databasePath(QStringLiteral("TB"), file);
    reportTrial(TESTA_CONEXAO(file, QStringLiteral("TB")), QStringLiteral("do XML"),
                ConexaoXML->database);
}

void TDM::stop(const QString& message)
{
    stopped_ = true;
    env.dialogs.inform(message, kDatabaseError, ui::Icon::Error);
    env.termination.requestTermination();
}

void TDM::DataModuleCreate()
{
    readConfiguredYear();
    // The year names the database files: anything but a year would create files nobody asked
    // for (QUINTARELOabc.FDB, or QUINTARELO.FDB at the root of an empty installation).
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(ano).hasMatch())
        return stop(invalidYearMessage(
            settings::findFileIgnoringCase(settings::programFolder(), QStringLiteral("KELD.INI")),
            ano));
    // Without the configured client library nothing below could say what is wrong.
    const QString dll = clientLibraryName(settings::KeldSettings::read().dll);
    try {
        fb::loadClient(dll);
    } catch (const fb::ClientMissing&) {
        return stop(driverLibraryMissingMessage(dll));
    }

    const QString file = QStringLiteral("QUINTARELO") + ano + QStringLiteral(".FDB");
    const QString database = databasePath(QStringLiteral("TB"), file);
    // Creating or opening would only fail in a run of misleading messages for these.
    switch (TESTA_CONEXAO(file, QStringLiteral("TB"))) {
    case Trial::HeldElsewhere:
        return stop(installationInUseText.isEmpty() ? installationInUseMessage()
                                                    : installationInUseText);
    case Trial::NoWriteAccess:
        return stop(analysisDatabaseNotWritableMessage(database));
    case Trial::Unusable:
        return stop(unusableDatabaseMessage(QStringLiteral("do XML"), database));
    case Trial::Unreachable:
        return stop(serverUnreachableMessage(QStringLiteral("do XML"), database));
    case Trial::Failed:
        if (!CRIA_BANCO(database, QString::fromLatin1(kAnalysisUser),
                        QString::fromLatin1(kAnalysisPassword))) {
            // The creation has said why; opening what is not there would only add to it.
            stopped_ = true;
            env.termination.requestTermination();
            return;
        }
        break;
    case Trial::Opened:
        break;
    }
    try {
        ConexaoXML->open();
    } catch (const std::exception&) {
        env.dialogs.inform(QStringLiteral("Erro ao Efetuar a Conexao com a Base de Dados de "
                                          "Análise do XML!"),
                           QStringLiteral("Erro"), ui::Icon::Error);
        env.termination.requestTermination();
    }
    for (const QString& table : analysisTables())
        createMissingTable(table);
}

// A table is made with its indexes in one transaction. Two workstations starting at once on a
// new database both find it missing; the second one's creation fails, and finding the table
// there afterwards is all it wanted.
void TDM::createMissingTable(const QString& table)
{
    fb::Connection& sqlXml = ConexaoXML->connection();
    const auto exists = [&] {
        return !sqlXml
                    .query(QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE "
                                          "RDB$RELATION_NAME='") +
                           table + QStringLiteral("' "))
                    .rows.empty();
    };
    if (exists())
        return;
    try {
        fb::Transaction creation = sqlXml.begin();
        creation.execute(createTableStatement(table));
        for (const QString& index : createIndexStatements(table))
            creation.execute(index);
        creation.commit();
    } catch (const fb::DriverError&) {
        if (!exists())
            throw;
    }
}

void TDM::reopen(QueryRecordSet& recordSet)
{
    recordSet.close();
    recordSet.open(Conexao->connection());
}

} // namespace data
