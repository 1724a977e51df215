/*
 * Hands errors::TfrmAppException one exception at a time and checks, through ScriptedDialogs, the
 * text, caption, icon and buttons of each box it shows. DataAccessError kinds, ConversionError and
 * DriverError status codes each map to a fixed wording, while other exceptions fall back to a
 * generic box built from their message. RecordingConnection stands in for the data module's two
 * connections, built under the application object with the object names DM, Conexao and
 * ConexaoXML. With these, the Reconnection tests check that a connection failure closes and
 * reopens both connections only after its box is shown. The last test covers the single
 * application-wide handler and its lifetime.
 */
#include "errors/AppException.h"

#include "data/FbErrors.h"
#include "data/NamedConnection.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testing_support::ScriptedDialogs;
using Kind = failures::DataAccessError::Kind;
using data::fb::DriverError;

// One expected box: the exception to throw, then the text, caption and icon the handler must show;
// cases that give only a text rely on the default caption and the information icon.
struct Case {
    std::exception_ptr error;
    QString text;
    QString caption = QStringLiteral("Atenção");
    ui::Icon icon = ui::Icon::Information;
};

// Captures a copy of the error as an exception_ptr, so each case can later be rethrown and caught
// by reference, as the event loop would catch it.
template <typename E> std::exception_ptr raised(const E& error)
{
    return std::make_exception_ptr(error);
}

// Hands each case's exception, as caught, to a fresh handler, as the application's event loop
// does; each shows exactly its box.
void expectBoxes(const std::vector<Case>& cases)
{
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh dialog recorder and handler for each case keep boxes from one case out of the
        // next.
        ScriptedDialogs dialogs;
        errors::TfrmAppException handler(dialogs);
        try {
            // Rethrowing and catching as std::exception means the handler sees only the base
            // reference and must tell the kinds apart from the dynamic type.
            std::rethrow_exception(cases[i].error);
        } catch (const std::exception& e) {
            handler.AppException(nullptr, e);
        }
        // ASSERT returns from expectBoxes on any count other than one, skipping the remaining
        // cases, because the checks below read shown[0].
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, cases[i].text);
        EXPECT_EQ(dialogs.shown[0].caption, cases[i].caption);
        EXPECT_EQ(dialogs.shown[0].icon, cases[i].icon);
        // In every case here the box offers only an OK button.
        EXPECT_EQ(dialogs.shown[0].buttons, ui::Buttons::Ok);
    }
}

// Caption of the boxes that send the person to a database structure update.
const QString kStructure = QStringLiteral("ERRO DE ESTRUTURA");

TEST(AppException, DataAccessErrorsAreShownByTheirKind)
{
    // The text depends on the kind and its arguments. fieldNotFound without a record set leaves
    // the table name blank. OutOfRange wraps the value and bounds in angle brackets, adds % after
    // the value and the upper bound, and shows PercPerda and PercConsumo under longer labels.
    // DuplicateKey and ConnectionBroken append the original message. recordOutOfRange, or a
    // message with no kind, shows the message alone.
    expectBoxes({
        {raised(failures::DataAccessError::fieldNotFound("NOMECONTA", "CdsConpla")),
         "O Campo \"NOMECONTA\" não foi encontrado na tabela CdsConpla!! \rAtualize a estrutura "
         "dos arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da "
         "Base de Dados\" !!!\r\rCaso a atualização não resolver o problema, atualize a "
         "\"Definição das tabelas\"-\"GRAVEX\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet "
         "no site.",
         kStructure},
        // A field outside any record set.
        {raised(failures::DataAccessError::fieldNotFound("NOMECONTA")),
         "O Campo \"NOMECONTA\" não foi encontrado na tabela !! \rAtualize a estrutura dos "
         "arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de "
         "Dados\" !!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
         "tabelas\"-\"GRAVEX\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.",
         kStructure},
        {raised(failures::DataAccessError(Kind::FieldTypeChanged,
                                          "Field 'SALDO' is of another type", {"SALDO"})),
         "O Tipo do Campo \"SALDO\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\r"
         "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
         "\"Correção da Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a "
         "\"Definição das tabelas\" pela internet no site.",
         kStructure},
        {raised(failures::DataAccessError(Kind::KeyViolation, "Key violation")),
         "Não foi possível inserir este Registro. Violação de Chave!!", "Atenção",
         ui::Icon::Warning},
        {raised(failures::DataAccessError(Kind::MasterHasDetails, "Master has detail records")),
         "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
         "cadastro(s).\r\rVerifique e tente novamente..."},
        {raised(failures::DataAccessError(Kind::InvalidDate, "'31/02/2014' is not a valid date")),
         "Data inválida, favor redigitá-la."},
        {raised(failures::DataAccessError::fieldMustHaveValue("NOME")),
         "O Campo 'NOME' deve ser preenchido!!"},
        {raised(failures::DataAccessError(Kind::RecordLocked, "Record locked by another user")),
         "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, "
         "ou tente mais tarde."},
        {raised(failures::DataAccessError(Kind::RecordDeleted, "Record/Key deleted")),
         "Este registro foi excluído por outro usuário!!"},
        {raised(
             failures::DataAccessError(Kind::FieldValueRequired, "Field value required", {"NOME"})),
         "O Campo NOME deve ser preenchido!!"},
        {raised(failures::DataAccessError::closedDataset()),
         "Um Arquivo utilizado por esta janela não está Aberto!!"},
        {raised(failures::DataAccessError(Kind::NoDefaultPrinter, "No default printer")),
         "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
        {raised(failures::DataAccessError::tableDoesNotExist("CLIENTES.DB")),
         "O Arquivo não existe. -> CLIENTES.DB"},
        {raised(failures::DataAccessError::notInEditMode()),
         "O Arquivo não está em modo edição ou inserção!!"},
        {raised(failures::DataAccessError(Kind::CannotFocus, "Cannot focus")),
         "Não é possível focar uma janela invisível ou inexistente!!"},
        {raised(failures::DataAccessError(Kind::EmptyDataset, "Empty dataset")),
         "Operação inválida em uma tabela vazia!!"},
        {raised(failures::DataAccessError(Kind::CircularDatalinks, "Circular datalinks")),
         "Ocorreu um Circular Datalink!!"},
        {raised(failures::DataAccessError(Kind::InvalidNumber, "'1,2,3' is not a number")),
         "Número inválido favor redigitá-lo!"},
        {raised(failures::DataAccessError(Kind::DuplicateKey, "Key violation.")),
         "Violação de chave primária! Código já existe! Verifique! \rKey violation."},
        {raised(failures::DataAccessError(Kind::InvalidInput, "Invalid input value.")),
         "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
         "conteúdo anterior"},
        {raised(failures::DataAccessError(Kind::OutOfRange, "out of range",
                                          {"150", "PercPerda", "0", "100"})),
         "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  "
         "deve estar entre  <0>  e  <100%>"},
        {raised(failures::DataAccessError(Kind::OutOfRange, "out of range",
                                          {"-1", "PercConsumo", "0", "99,5"})),
         "O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  "
         "deve estar entre  <0>  e  <99,5%>"},
        // A field whose name holds "to" keeps its bounds.
        {raised(failures::DataAccessError(Kind::OutOfRange, "out of range",
                                          {"5", "Desconto", "0", "3"})),
         "O Valor Informado de: <5%> é Inválido!!  O Valor do Campo  <Desconto>  deve estar "
         "entre  <0>  e  <3%>"},
        {raised(failures::DataAccessError(Kind::ConnectionBroken,
                                          "unable to complete network request")),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\runable to complete network request"},
        // The message alone, for anything else; wordings of other kinds mean nothing.
        {raised(failures::DataAccessError::recordOutOfRange(7)), "Record 7 out of range"},
        {raised(failures::DataAccessError("Key violation")), "Key violation"},
    });
}

// An empty DataAccessError message means nothing to report, so no box appears; an empty
// std::runtime_error, by contrast, still shows the generic prefix.
TEST(AppException, DataAccessErrorWithEmptyMessageShowsNothing)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    handler.AppException(nullptr, failures::DataAccessError(QString()));
    EXPECT_TRUE(dialogs.shown.empty());
}

// ConversionError keeps its own message after a fixed prefix; notInteger and notAmount build that
// message from the rejected input text.
TEST(AppException, ConversionErrorsShowTheInvalidDataTextAndTheirMessage)
{
    expectBoxes({
        {raised(failures::ConversionError::notInteger("abc")),
         "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
         "permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value"},
        {raised(failures::ConversionError::notAmount("1,2,3")),
         "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
         "permitida! O seguinte Erro Ocorreu:'1,2,3' is not a valid floating point value"},
    });
}

// The full box for an unknown table FOO; unlike the field-not-found wordings, its text ends in a
// blank.
const QString kMissingTable =
    QStringLiteral("A Tabela \"FOO\" não foi encontrada no banco de dados !! \rAtualize a "
                   "estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-"
                   "\"Atualização da Base de Dados\" !!!\r\rCaso a atualização não resolver o "
                   "problema, atualize a \"Definição das tabelas\"-\"GRAVEX\" pelo atualizador "
                   "automático ou pela internet no site. ");

// Each DriverError carries a message and a list of status codes with arguments, and the box is
// chosen by the codes; an unmatched list falls back to the generic box with the message.
TEST(AppException, ServerErrorsAreShownByTheirStatusCodes)
{
    // The column-unknown wording differs from DataAccessError::fieldNotFound in its last sentence,
    // although both use the same caption.
    expectBoxes({
        // Dynamic SQL error, SQL error -204, table unknown, its name, line and column.
        {raised(DriverError("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\nAt "
                            "line 1, column 15",
                            {{335544569, {}},
                             {335544436, {}},
                             {335544580, {}},
                             {335544382, {"FOO"}},
                             {336397208, {}}})),
         kMissingTable, kStructure},
        {raised(DriverError("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nT.BAR\nAt "
                            "line 1, column 8",
                            {{335544569, {}},
                             {335544436, {}},
                             {335544578, {}},
                             {335544382, {"T.BAR"}},
                             {336397208, {}}})),
         "O Campo \"T.BAR\" não foi encontrado na tabela !! \rAtualize a estrutura dos "
         "arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de "
         "Dados\" !!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
         "tabelas\"-\"GRAVEX\" através do módulo \"atualizador automático via internet\" ou pelo "
         "site.",
         kStructure},
        {raised(DriverError("Unable to complete network request to host \"srv\".\nFailed to "
                            "establish a connection.",
                            {{335544721, {"srv"}}, {335544722, {}}})),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rNão foi possível conectar ao servidor \"srv\"."},
        {raised(DriverError("Error reading data from the connection.", {{335544726, {}}})),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rErro Lendo dados da Conexão. Contate o "
         "Adminstrador da Rede"},
        {raised(DriverError("Error writing data to the connection.", {{335544727, {}}})),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rErro Gravando dados na Conexão. Contate o "
         "Adminstrador da Rede"},
        {raised(DriverError("connection lost to database", {{335544741, {}}})),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rBase de Dados está fora do ar. Favor entrar\rem "
         "contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde."},
        {raised(DriverError("connection shutdown", {{335544856, {}}})),
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rA conexão foi encerrada pelo servidor."},
        {raised(DriverError("lock conflict on no wait transaction", {{335544345, {}}})),
         "O seguinte erro ocorreu...\rErro:lock conflict on no wait transaction"},
        // The codes decide, never the words.
        {raised(DriverError("Table unknown\nFOO", {{335544345, {}}})),
         "O seguinte erro ocorreu...\rErro:Table unknown\nFOO"},
        {raised(failures::Error("Table unknown\nFOO")),
         "O seguinte erro ocorreu...\rErro:Table unknown\nFOO"},
        {raised(std::runtime_error("boom")), "O seguinte erro ocorreu...\rErro:boom"},
        {raised(std::runtime_error("")), "O seguinte erro ocorreu...\rErro:"},
    });
}

// unknownException covers a thrown value that is not a std::exception: it shows the generic box
// with an empty message and the default caption.
TEST(AppException, AValueThatIsNoStdExceptionIsShownAsAnOtherErrorWithoutMessage)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    handler.unknownException(nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Atenção"));
}

// A ClientLibraryError is shown only when its code is in the handler's translation table, with the
// table's wording and an information icon; an unlisted code shows no box at all, not even its
// message.
TEST(AppException, ClientLibraryErrorsGoOnlyThroughTheTranslationTable)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    handler.AppException(nullptr, data::fb::ClientLibraryError(QStringLiteral("violation of "
                                                                              "PRIMARY KEY"),
                                                               335544665));
    // Unlisted: nothing, although the error is of the data-access family.
    handler.AppException(nullptr,
                         data::fb::ClientLibraryError(QStringLiteral("Key violation"), 335544999));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"));
    EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Information);
}

// A connection of the data module on a server; only its calls are recorded.
class RecordingConnection : public data::NamedConnection {
public:
    // Starts open, as the data module's connections are when an error arrives; with failsToOpen,
    // every open throws the DriverError that the failed-reopening test also feeds the handler.
    RecordingConnection(QObject* parent, const ScriptedDialogs& dialogs, bool failsToOpen)
        : data::NamedConnection(parent), dialogs_(dialogs), failsToOpen_(failsToOpen)
    {
    }
    QStringList calls;

    void open() override
    {
        // Recording how many boxes were already shown at each open lets the tests prove that
        // reopening happens after the box, not before it.
        calls << QStringLiteral("open after %1 box(es)").arg(dialogs_.shown.size());
        // Throws before open_ is set, so after the handler's close a failed open leaves the
        // connection closed.
        if (failsToOpen_)
            throw DriverError("Unable to complete network request to host \"srv\".",
                              {{335544721, {"srv"}}});
        open_ = true;
    }
    void close() override
    {
        calls << QStringLiteral("close");
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    // Gives the text the handler appends as "Servidor: srv/3051" to some connection boxes.
    QString server() const override { return QStringLiteral("srv/3051"); }

private:
    // Held by reference, so the recorder must outlive the connection; in the fixture, dm_ is
    // declared after dialogs and is therefore destroyed, with its connections, first.
    const ScriptedDialogs& dialogs_;
    bool failsToOpen_;
    bool open_ = true;
};

class Reconnection : public ::testing::Test {
protected:
    // The data module "DM", owned by the application, holding the two connections.
    void makeDataModule(bool accountingFailsToOpen)
    {
        // Made a child of the application object while the unique_ptr still owns it; QObject's
        // destructor detaches it from its parent at teardown, so the application never deletes it
        // a second time.
        dm_ = std::make_unique<QObject>(QCoreApplication::instance());
        dm_->setObjectName(QStringLiteral("DM"));
        // Only Conexao can be made to fail; ConexaoXML always opens, so a failure test can tell
        // which connection the handler tried to open first.
        conexao = new RecordingConnection(dm_.get(), dialogs, accountingFailsToOpen);
        conexao->setObjectName(QStringLiteral("Conexao"));
        conexaoXml = new RecordingConnection(dm_.get(), dialogs, false);
        conexaoXml->setObjectName(QStringLiteral("ConexaoXML"));
    }

    ScriptedDialogs dialogs;
    // Built after dialogs, which it holds by reference, because members are initialized in
    // declaration order.
    errors::TfrmAppException handler{dialogs};
    RecordingConnection* conexao = nullptr;
    RecordingConnection* conexaoXml = nullptr;

private:
    std::unique_ptr<QObject> dm_;
};

TEST_F(Reconnection, ALostConnectionNamesTheServerAndReopensBothConnectionsAfterTheBox)
{
    makeDataModule(false);
    // The first error closes and reopens both connections after its box, so the second error
    // starts from open connections and reconnects them again.
    handler.AppException(nullptr,
                         DriverError("Error writing data to the connection.", {{335544727, {}}}));
    handler.AppException(nullptr,
                         failures::DataAccessError(Kind::ConnectionBroken, "unable to complete"));
    // Only the first box gets the server line from server(); the ConnectionBroken DataAccessError
    // shows its message alone.
    EXPECT_EQ(dialogs.texts(),
              QStringList({"FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rErro Gravando dados na Conexão. "
                           "Contate o Adminstrador da Rede\rServidor: srv/3051",
                           "FALHA DE CONEXÃO. TENTE NOVAMENTE!!\runable to complete"}));
    // At each failure both connections see close and then open, and each open follows that
    // failure's box: one box before the first open, two before the second.
    const QStringList reopened{"close", "open after 1 box(es)", "close", "open after 2 box(es)"};
    EXPECT_EQ(conexao->calls, reopened);
    EXPECT_EQ(conexaoXml->calls, reopened);
    EXPECT_TRUE(conexao->isOpen());
    EXPECT_TRUE(conexaoXml->isOpen());
}

TEST_F(Reconnection, OtherErrorsLeaveTheConnectionsAlone)
{
    makeDataModule(false);
    // Lock conflict code, ConversionError, plain Error and ClientLibraryError all carry
    // network-like words or codes, yet none of them touches the connections.
    handler.AppException(nullptr, DriverError("lock conflict", {{335544345, {}}}));
    handler.AppException(nullptr, failures::ConversionError("unable to complete"));
    handler.AppException(nullptr, failures::Error("Unable to complete network request"));
    handler.AppException(
        nullptr, data::fb::ClientLibraryError(QStringLiteral("unable to complete"), 335544722));
    EXPECT_TRUE(conexao->calls.isEmpty());
    EXPECT_TRUE(conexaoXml->calls.isEmpty());
    // Each of the four still shows its box, so the ClientLibraryError code used here is one the
    // translation table lists.
    EXPECT_EQ(dialogs.shown.size(), 4u);
}

TEST_F(Reconnection, WithoutTheDataModuleNothingMoreHappens)
{
    // No DM object exists here, so after the box there is nothing to reopen; an empty message
    // still yields the code's own wording.
    handler.AppException(nullptr, DriverError("", {{335544726, {}}}));
    EXPECT_EQ(dialogs.texts(), QStringList({"FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rErro Lendo dados "
                                            "da Conexão. Contate o Adminstrador da Rede"}));
}

// What a failed reopening leaves closed opens at the next action that needs it.
TEST_F(Reconnection, AFailedReopeningIsShownOnceAndTheRestIsLeftForTheNextAction)
{
    // Conexao fails every open, while ConexaoXML does not.
    makeDataModule(true);
    const QString box =
        QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!\rNão foi possível conectar ao "
                       "servidor \"srv\".");
    handler.AppException(nullptr, DriverError("Unable to complete network request to host "
                                              "\"srv\".",
                                              {{335544721, {"srv"}}}));
    // The same box appears twice: once for the original error and once for the failed reopening,
    // which is shown and then left alone.
    EXPECT_EQ(dialogs.texts(), QStringList({box, box}));
    // Reopening stops at Conexao's failure, which gets a close and one open after the first box.
    EXPECT_EQ(conexao->calls, QStringList({"close", "open after 1 box(es)"}));
    // ConexaoXML was closed, but since reopening stopped at Conexao it was never opened again.
    EXPECT_EQ(conexaoXml->calls, QStringList({"close"}));
    EXPECT_FALSE(conexaoXml->isOpen());

    // The next failure reconnects again: nothing is remembered between calls.
    handler.AppException(nullptr, DriverError("", {{335544721, {"srv"}}}));
    // The second failure repeats the whole sequence, adding two more boxes and another close and
    // failed open of Conexao, which makes four of each.
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(conexao->calls.size(), 4);
}

// installApplicationExceptionHandler creates the handler under the application object as
// frmAppException, and a second install keeps the same instance.
TEST(ApplicationExceptionHandler, IsCreatedOnceOwnedByTheApplication)
{
    ScriptedDialogs dialogs;
    errors::installApplicationExceptionHandler(dialogs);
    errors::TfrmAppException* handler = errors::applicationExceptionHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->parent(), QCoreApplication::instance());
    EXPECT_EQ(handler->objectName(), QStringLiteral("frmAppException"));

    errors::installApplicationExceptionHandler(dialogs);
    EXPECT_EQ(errors::applicationExceptionHandler(), handler);

    handler->AppException(nullptr, failures::DataAccessError::notInEditMode());
    EXPECT_EQ(dialogs.texts(), QStringList({"O Arquivo não está em modo edição ou inserção!!"}));

    // Deleting the handler makes applicationExceptionHandler report null, so the accessor never
    // hands out a deleted object.
    delete handler;
    EXPECT_EQ(errors::applicationExceptionHandler(), nullptr);
}

} // namespace
