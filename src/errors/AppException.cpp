/*
 * Turns exceptions that reach the application's error sink into messages for the person, and
 * reopens the data module's connections when a connection broke.
 * installApplicationExceptionHandler creates one handler under the application and points the sink
 * at handle. handle rethrows the stored exception so AppException can dispatch on its type:
 * client-library errors go to TrataErros, data-access errors to the kDataAccess row of their kind,
 * driver errors to the first status code listed in kDriver, anything else to a generic text. Each
 * path yields a Reaction whose text is shown unless empty and whose reconnect flag calls
 * reconnect, which blocks reentry through reconnecting_.
 */
#include "errors/AppException.h"

#include "data/FbErrors.h"
#include "data/NamedConnection.h"
#include "errors/TrataErros.h"
#include "failures/Errors.h"
#include "ui/Guard.h"
#include "ui/UserDialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>
#include <iterator>
#include <vector>

namespace errors {

namespace {

// A QPointer becomes null when the handler, parented to the application, is destroyed, so the sink
// lambda and applicationExceptionHandler then see null.
QPointer<TfrmAppException> frmAppException;

const QString kAttention = QStringLiteral("Atenção");

// The outcome of classifying one error; only connectionFailure sets reconnect, the other builders
// keep the default caption and icon unless they say otherwise.
struct Reaction {
    QString text; // empty: nothing is shown
    QString caption = kAttention;
    ui::Icon icon = ui::Icon::Information;
    bool reconnect = false;
};

const QString kQ = QStringLiteral("\"");

// The pieces the structure messages share.
const QString kUpdateStructure = QStringLiteral("Atualize a estrutura dos arquivos!!!");
// Built from kQ at static initialisation, so it must stay below kQ: namespace-scope objects in one
// translation unit are constructed in order.
const QString kIfUpdateFails = QStringLiteral("Caso a atualização não resolver o problema, "
                                              "atualize a ") +
                               kQ + QStringLiteral("Definição das tabelas") + kQ;
// Same ordering rule as kIfUpdateFails: it reads kQ during initialisation.
const QString kGravex = QStringLiteral("-") + kQ + QStringLiteral("GRAVEX") + kQ;

QString comoAtualizar()
{
    return QStringLiteral("Como: ") + kQ + QStringLiteral("Módulo Principal") + kQ +
           QStringLiteral("- Menu ") + kQ + QStringLiteral("Utilitarios") + kQ + "-" + kQ +
           QStringLiteral("Atualização da Base de Dados") + kQ + QStringLiteral(" !!!");
}

// Only the caption changes; the icon stays Information and no reconnect happens.
Reaction structure(const QString& text)
{
    return {text, QStringLiteral("ERRO DE ESTRUTURA")};
}

// The field is argument 0 and the record set argument 1; a missing argument becomes an empty
// string through QStringList::value.
Reaction missingField(const QString& field, const QString& recordSet)
{
    return structure(QStringLiteral("O Campo ") + kQ + field + kQ +
                     QStringLiteral(" não foi encontrado na tabela ") + recordSet +
                     QStringLiteral("!! ") + "\r" + kUpdateStructure + "\r" + comoAtualizar() +
                     "\r" + "\r" + kIfUpdateFails + kGravex + " pelo " + kQ +
                     QStringLiteral("ATUALIZADOR AUTOMÁTICO") + kQ + " ou pela internet no site.");
}

Reaction changedFieldType(const QString& field)
{
    return structure(QStringLiteral("O Tipo do Campo ") + kQ + field + kQ +
                     QStringLiteral(" foi modificado !!  ") + "\r" + kUpdateStructure + "\r" +
                     "Entre no " + kQ + QStringLiteral("Módulo Principal") + kQ + "- Menu " + kQ +
                     "Utilitarios" + kQ + "-" + kQ + QStringLiteral("Correção da Base de Dados") +
                     kQ + " - " + kQ + QStringLiteral("Correção da Estrutura") + kQ + "!!!" + "\r" +
                     "\r" + kIfUpdateFails + " pela internet no site.");
}

Reaction missingTable(const QString& table)
{
    return structure(QStringLiteral("A Tabela ") + kQ + table + kQ +
                     QStringLiteral(" não foi encontrada no banco de dados !! ") + "\r" +
                     kUpdateStructure + "\r" + comoAtualizar() + "\r" + "\r" + kIfUpdateFails +
                     kGravex +
                     QStringLiteral(" pelo atualizador automático ou pela internet no site. "));
}

Reaction missingColumn(const QString& column)
{
    return structure(QStringLiteral("O Campo ") + kQ + column + kQ +
                     QStringLiteral(" não foi encontrado na tabela !! ") + "\r" + kUpdateStructure +
                     "\r" + comoAtualizar() + "\r" + "\r" + kIfUpdateFails + kGravex +
                     QStringLiteral(" através do módulo ") + kQ +
                     QStringLiteral("atualizador automático via internet") + kQ + " ou pelo site.");
}

// Quoting is the caller's choice: FieldMustHaveValue wraps the name in single quotes,
// FieldValueRequired passes it bare.
Reaction mustBeFilled(const QString& name)
{
    return {QStringLiteral("O Campo ") + name + QStringLiteral(" deve ser preenchido!!")};
}

// The fields the person knows by another name than the record set's.
QString shownFieldName(const QString& field)
{
    if (field == u"PercConsumo")
        return QStringLiteral("Percentual de Consumo");
    if (field == u"PercPerda")
        return QStringLiteral("Percentual da Perda");
    return field;
}

// Arguments are value, field, minimum, maximum, each trimmed. Example: {" 150 ", "PercPerda", "0",
// "100"} gives "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da Perda>
// deve estar entre  <0>  e  <100%>".
Reaction outOfRange(const QStringList& a)
{
    return {QStringLiteral("O Valor Informado de: <") + a.value(0).trimmed() +
            QStringLiteral("%> é Inválido!!  O Valor do Campo  <") +
            shownFieldName(a.value(1).trimmed()) + QStringLiteral(">  deve estar entre  <") +
            a.value(2).trimmed() + QStringLiteral(">  e  <") + a.value(3).trimmed() +
            QStringLiteral("%>")};
}

const QString kConnectionFailure = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

// The connection-failure message: its heading, then what failed on a line of its own.
Reaction connectionFailure(const QString& what)
{
    // The only builder that asks for a reconnect.
    return {kConnectionFailure + QStringLiteral("\r") + what, kAttention, ui::Icon::Information,
            true};
}

using Kind = failures::DataAccessError::Kind;

using DataAccess = const failures::DataAccessError&;

// A kind's reaction: a fixed text, or one built from the error.
class DataAccessReaction {
public:
    // Keeps the pointer rather than copying the text, so it must point at storage that lives as
    // long as the table, as the literals below do.
    constexpr DataAccessReaction(Kind kind, const char* text, ui::Icon icon = ui::Icon::Information)
        : kind(kind), text_(text), icon_(icon)
    {
    }
    constexpr DataAccessReaction(Kind kind, Reaction (*build)(DataAccess))
        : kind(kind), build_(build)
    {
    }
    // A builder, when present, wins; otherwise the UTF-8 text is converted on each call, with the
    // default caption.
    Reaction react(DataAccess e) const
    {
        return build_ ? build_(e) : Reaction{QString::fromUtf8(text_), kAttention, icon_};
    }

    Kind kind;

private:
    const char* text_ = nullptr; // UTF-8
    ui::Icon icon_ = ui::Icon::Information;
    Reaction (*build_)(DataAccess) = nullptr;
};

// Every kind of the data-access family, in the order of the kinds.
constexpr DataAccessReaction kDataAccess[] = {
    {Kind::FieldNotFound,
     [](DataAccess e) { return missingField(e.arguments().value(0), e.arguments().value(1)); }},
    {Kind::FieldTypeChanged, [](DataAccess e) { return changedFieldType(e.arguments().value(0)); }},
    {Kind::KeyViolation, "Não foi possível inserir este Registro. Violação de Chave!!",
     ui::Icon::Warning},
    {Kind::MasterHasDetails, "Não é possivel deletar este registro.\rEstá sendo utilizado em "
                             "outro(s) cadastro(s).\r\rVerifique e tente novamente..."},
    {Kind::InvalidDate, "Data inválida, favor redigitá-la."},
    {Kind::FieldMustHaveValue,
     [](DataAccess e) { return mustBeFilled(QStringLiteral("'%1'").arg(e.arguments().value(0))); }},
    {Kind::RecordLocked, "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                         "usuário.\r\rVerifique, ou tente mais tarde."},
    {Kind::RecordDeleted, "Este registro foi excluído por outro usuário!!"},
    {Kind::FieldValueRequired, [](DataAccess e) { return mustBeFilled(e.arguments().value(0)); }},
    {Kind::ClosedDataset, "Um Arquivo utilizado por esta janela não está Aberto!!"},
    {Kind::NoDefaultPrinter, "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
    {Kind::TableDoesNotExist,
     [](DataAccess e) {
         return Reaction{QStringLiteral("O Arquivo não existe. -> ") + e.arguments().value(0)};
     }},
    {Kind::NotInEditMode, "O Arquivo não está em modo edição ou inserção!!"},
    {Kind::CannotFocus, "Não é possível focar uma janela invisível ou inexistente!!"},
    {Kind::EmptyDataset, "Operação inválida em uma tabela vazia!!"},
    {Kind::CircularDatalinks, "Ocorreu um Circular Datalink!!"},
    {Kind::InvalidNumber, "Número inválido favor redigitá-lo!"},
    {Kind::DuplicateKey,
     [](DataAccess e) {
         // The driver's own message follows the fixed text after a line break.
         return Reaction{
             QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") +
             e.message()};
     }},
    {Kind::InvalidInput, "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                         "retornar o conteúdo anterior"},
    {Kind::OutOfRange, [](DataAccess e) { return outOfRange(e.arguments()); }},
    {Kind::ConnectionBroken, [](DataAccess e) { return connectionFailure(e.message()); }},
    // An empty message shows nothing.
    {Kind::Other, [](DataAccess e) { return Reaction{e.message()}; }},
};

// Row i must hold kind i because AppException indexes kDataAccess with int(kind). The count check
// then requires exactly Other + 1 rows, so a kind added before Other without its row, or a
// reordered row, fails to compile.
constexpr bool coversEveryKindInOrder()
{
    int i = 0;
    for (const DataAccessReaction& row : kDataAccess)
        if (int(row.kind) != i++)
            return false;
    return i == int(Kind::Other) + 1;
}
static_assert(coversEveryKindInOrder());

// The servers the data module's connections reach, to say where a connection failed; empty
// when its databases are local or there is no data module.
QString serversOf(const QObject* dataModule)
{
    // A server reached by several connections is listed once. Example: two connections on "srv"
    // and one local file give "\rServidor: srv".
    QStringList servers;
    if (dataModule)
        for (const auto* connection : dataModule->findChildren<data::NamedConnection*>())
            if (!connection->server().isEmpty() && !servers.contains(connection->server()))
                servers << connection->server();
    return servers.isEmpty() ? QString() : QStringLiteral("\rServidor: ") + servers.join(", ");
}

// Its react function also receives the data module, so the connection reactions can name the
// servers involved.
struct DriverReaction {
    long code;
    Reaction (*react)(const data::fb::DriverError& e, const QObject* dataModule);
};

// Errors of the database server known by a status code, in ascending order of code; the first
// code of an error's status vector found here decides.
constexpr DriverReaction kDriver[] = {
    {335544578, // column unknown, followed by its name
     [](const data::fb::DriverError& e, const QObject*) {
         return missingColumn(e.textFrom(335544578));
     }},
    {335544580, // table unknown, followed by its name
     [](const data::fb::DriverError& e, const QObject*) {
         return missingTable(e.textFrom(335544580));
     }},
    {335544721, // network request to a host not completed: no connection could be made
     [](const data::fb::DriverError& e, const QObject*) {
         return connectionFailure(QStringLiteral("Não foi possível conectar ao servidor \"%1\".")
                                      .arg(e.textFrom(335544721)));
     }},
    {335544726, // error reading data from the connection
     [](const data::fb::DriverError&, const QObject* dataModule) {
         // The wording comes from translation for the same code; the servers follow it.
         return connectionFailure(translation(335544726, {}) + serversOf(dataModule));
     }},
    {335544727, // error writing data to the connection
     [](const data::fb::DriverError&, const QObject* dataModule) {
         return connectionFailure(
             QStringLiteral("Erro Gravando dados na Conexão. Contate o Adminstrador da Rede") +
             serversOf(dataModule));
     }},
    {335544741, // connection lost to database
     [](const data::fb::DriverError&, const QObject* dataModule) {
         return connectionFailure(translation(335544741, {}) + serversOf(dataModule));
     }},
    {335544856, // connection shut down by the server
     [](const data::fb::DriverError&, const QObject* dataModule) {
         return connectionFailure(QStringLiteral("A conexão foi encerrada pelo servidor.") +
                                  serversOf(dataModule));
     }},
};

// Required because driverReaction binary-searches kDriver; a row added out of order stops the
// build instead of being missed at run time.
static_assert(std::is_sorted(std::begin(kDriver), std::end(kDriver),
                             [](const DriverReaction& a, const DriverReaction& b) {
                                 return a.code < b.code;
                             }));

const QString kOtherError = QStringLiteral("O seguinte erro ocorreu...\rErro:");

// Walks the status vector in its own order and stops at the first code kDriver knows, so a known
// code earlier in the vector hides any known code after it; with none known, the driver's message
// follows kOtherError.
Reaction driverReaction(const data::fb::DriverError& e, const QObject* dataModule)
{
    for (const data::fb::StatusCode& status : e.status()) {
        const auto row =
            std::lower_bound(std::begin(kDriver), std::end(kDriver), status.code,
                             [](const DriverReaction& r, long code) { return r.code < code; });
        // lower_bound yields the first row whose code is not below the status code, so equality
        // still has to be checked.
        if (row != std::end(kDriver) && row->code == status.code)
            return row->react(e, dataModule);
    }
    return {kOtherError + e.message()};
}

// A failures::Error carries its message as a QString; any other std::exception is read from what()
// as UTF-8.
QString messageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const failures::Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// findChildren searches the whole subtree; the name matches ignoring case, and the first match in
// findChildren's order wins.
QObject* childNamed(const QObject* parent, QStringView name)
{
    const auto children = parent->findChildren<QObject*>();
    for (QObject* child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

// Null without an application instance or without an object named "dm" under it.
QObject* dataModule()
{
    const QObject* app = QCoreApplication::instance();
    return app ? childNamed(app, u"dm") : nullptr;
}

} // namespace

// dialogs_ is a reference, so the dialogs object must outlive the handler.
TfrmAppException::TfrmAppException(ui::UserDialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmAppException"));
}

void TfrmAppException::AppException(QObject* sender, const std::exception& e)
{
    // The client library's error belongs to the data-access family, so it is tested first.
    if (const auto* clientError = dynamic_cast<const data::fb::ClientLibraryError*>(&e)) {
        TrataErros(dialogs_, *clientError);
        return;
    }
    // Starts with empty text, which shows nothing unless a branch fills it.
    Reaction reaction;
    if (const auto* dataAccess = dynamic_cast<const failures::DataAccessError*>(&e))
        reaction = kDataAccess[int(dataAccess->kind())].react(*dataAccess);
    else if (dynamic_cast<const failures::ConversionError*>(&e))
        reaction = {QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados "
                                   "estão dentro da faixa permitida! O seguinte Erro Ocorreu:") +
                    messageOf(e)};
    // No access-violation kind: a bad memory access ends the process with a signal and never
    // arrives here as an exception, so there is nothing to tell apart.
    else if (const auto* driver = dynamic_cast<const data::fb::DriverError*>(&e))
        reaction = driverReaction(*driver, dataModule());
    else
        reaction = {kOtherError + messageOf(e)};

    // Empty text, for instance Kind::Other with an empty message, shows no dialog but still
    // honours the reconnect flag.
    if (!reaction.text.isEmpty())
        dialogs_.inform(reaction.text, reaction.caption, reaction.icon);
    // Runs after inform returns, so the message comes before any reopening.
    if (reaction.reconnect)
        reconnect(sender);
}

void TfrmAppException::unknownException(QObject* sender)
{
    // An exception that is not a std::exception carries no text, so it is dispatched as a
    // failures::Error with an empty message.
    AppException(sender, failures::Error(QString()));
}

void TfrmAppException::handle(QObject* sender, std::exception_ptr error)
{
    try {
        // Rethrowing recovers the exception's dynamic type so the catch clauses can route it.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        AppException(sender, e);
    } catch (...) {
        unknownException(sender);
    }
}

void TfrmAppException::reconnect(QObject* sender)
{
    // A failed open comes back through AppException and may be a connection failure again; without
    // this flag that would call reconnect recursively.
    if (reconnecting_)
        return;
    const QObject* dm = dataModule();
    if (!dm)
        return;
    // Either connection may have lost its link: both are closed, then opened again, the
    // accounting one first. Opening runs a connection's set-up and may fail again; that
    // failure is shown through this handler, which then opens nothing more: what is left
    // closed opens at the next action that needs it.
    std::vector<data::NamedConnection*> connections;
    // Fixed order, accounting connection first; a missing child, or a child that is not a
    // NamedConnection, is skipped because qobject_cast yields null.
    for (const QStringView name : {u"Conexao", u"ConexaoXML"})
        if (auto* c = qobject_cast<data::NamedConnection*>(childNamed(dm, name)))
            connections.push_back(c);
    // Restores reconnecting_ on every exit, including after the catch clauses below have reported
    // a failure.
    const QScopedValueRollback guard(reconnecting_, true);
    try {
        // Every connection is closed before any is opened again.
        for (data::NamedConnection* connection : connections)
            connection->close();
        for (data::NamedConnection* connection : connections)
            connection->open();
    } catch (const std::exception& e) {
        AppException(sender, e);
    } catch (...) {
        unknownException(sender);
    }
}

void installApplicationExceptionHandler(ui::UserDialogs& dialogs)
{
    // A second call does nothing while the handler lives; once the application has destroyed it, a
    // new one is created.
    if (frmAppException)
        return;
    frmAppException = new TfrmAppException(dialogs, QCoreApplication::instance());
    // The sink checks the pointer on each call, so errors raised after the handler is destroyed
    // are dropped.
    ui::setErrorSink([](QObject* sender, std::exception_ptr error) {
        if (frmAppException)
            frmAppException->handle(sender, error);
    });
}

TfrmAppException* applicationExceptionHandler()
{
    // Null before installation or after the application has destroyed the handler.
    return frmAppException;
}

} // namespace errors
