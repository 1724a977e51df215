#include "errors/AppException.h"

#include "data/FbErrors.h"
#include "data/NamedConnection.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testing_support::ScriptedDialogs;

enum class Kind { DataAccess, Conversion, Driver, Std };

struct Case {
    Kind kind;
    QString m;
    QString text;
    QString caption = QStringLiteral("Atenção");
    ui::Icon icon = ui::Icon::Information;
};

void raise(Kind kind, const QString& m)
{
    switch (kind) {
    case Kind::DataAccess:
        throw ui::DataAccessError(m);
    case Kind::Conversion:
        throw ui::ConversionError(m);
    case Kind::Driver:
        throw data::fb::DriverError(m, {335544569});
    case Kind::Std:
        throw std::runtime_error(m.toStdString());
    }
}

// Throws the case's exception and hands what was caught to a fresh handler, as the
// application's event loop does.
std::vector<ui::UserDialogs::Message> handle(Kind kind, const QString& m)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    try {
        raise(kind, m);
    } catch (const std::exception& e) {
        handler.AppException(nullptr, e);
    }
    return dialogs.shown;
}

void expectBoxes(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.toStdString());
        const auto shown = handle(c.kind, c.m);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].icon, c.icon);
        EXPECT_EQ(shown[0].buttons, ui::Buttons::Ok);
    }
}

const QString kStructure = QStringLiteral("ERRO DE ESTRUTURA");
const QString kComo = QStringLiteral(
    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

QString missingField(const QString& field, const QString& recordSet)
{
    return QStringLiteral("O Campo \"") + field +
           QStringLiteral("\" não foi encontrado na tabela ") + recordSet +
           QStringLiteral("!! \rAtualize a estrutura dos arquivos!!!\r") + kComo +
           QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição "
                          "das tabelas\"-\"GRAVEX\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela "
                          "internet no site.");
}

QString missingTable(const QString& table)
{
    return QStringLiteral("A Tabela \"") + table +
           QStringLiteral("\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos "
                          "arquivos!!!\r") +
           kComo +
           QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição "
                          "das tabelas\"-\"GRAVEX\" pelo atualizador automático ou pela internet "
                          "no site. ");
}

QString missingColumn(const QString& column)
{
    return QStringLiteral("O Campo \"") + column +
           QStringLiteral("\" não foi encontrado na tabela !! \rAtualize a estrutura dos "
                          "arquivos!!!\r") +
           kComo +
           QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição "
                          "das tabelas\"-\"GRAVEX\" através do módulo \"atualizador automático "
                          "via internet\" ou pelo site.");
}

QString mustBeFilled(const QString& name)
{
    return QStringLiteral("O Campo ") + name + QStringLiteral(" deve ser preenchido!!");
}

const QString kUnableToComplete =
    QStringLiteral("Unable to complete network request to host \"srv\".\nFailed to establish a "
                   "connection.");

TEST(AppException, DataAccessErrorsAreTranslatedByTheFirstMatchingTest)
{
    const QString x28(28, u'X');
    expectBoxes({
        {Kind::DataAccess, QStringLiteral("CdsConpla: Field 'NOMECONTA' not found"),
         missingField(QStringLiteral("NOMECONTA"), QStringLiteral("CdsConpla")), kStructure},
        {Kind::DataAccess, QStringLiteral("Field 'NOMECONTA' NOT FOUND"),
         missingField(QStringLiteral("NOMECONTA"), QString()), kStructure},
        // The name scan runs to the end of M when the closing quote is missing.
        {Kind::DataAccess, QStringLiteral("Cds: Field 'ABC not found"),
         missingField(QStringLiteral("ABC not found"), QStringLiteral("Cds")), kStructure},
        {Kind::DataAccess, QStringLiteral("CdsCompara: Field 'SALDO' is not of the expected type"),
         QStringLiteral("O Tipo do Campo \"SALDO\" foi modificado !!  \rAtualize a estrutura dos "
                        "arquivos!!!\rEntre no \"Módulo Principal\"- Menu \"Utilitarios\"-"
                        "\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!\r\rCaso a "
                        "atualização não resolver o problema, atualize a \"Definição das "
                        "tabelas\" pela internet no site."),
         kStructure},
        {Kind::DataAccess, QStringLiteral("Key violation"),
         QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
         QStringLiteral("Atenção"), ui::Icon::Warning},
        {Kind::DataAccess, QStringLiteral("Key violation."),
         QStringLiteral("Violação de chave primária! Código já existe! Verifique! \rKey "
                        "violation.")},
        {Kind::DataAccess, QStringLiteral("Master has detail records. Cannot delete or modify."),
         QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                        "cadastro(s).\r\rVerifique e tente novamente...")},
        {Kind::DataAccess, QStringLiteral("'31/02/2014' is not a valid date"),
         QStringLiteral("Data inválida, favor redigitá-la.")},
        {Kind::DataAccess, QStringLiteral("Field 'NOME' must have a value"),
         mustBeFilled(QStringLiteral("'NOME'"))},
        {Kind::DataAccess, QStringLiteral("Record locked by another user. Table: CLIENTE"),
         QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                        "usuário.\r\rVerifique, ou tente mais tarde.")},
        {Kind::DataAccess, QStringLiteral("Record/Key deleted"),
         QStringLiteral("Este registro foi excluído por outro usuário!!")},
        {Kind::DataAccess, QStringLiteral("Field value required. Field: NOME"),
         mustBeFilled(QStringLiteral("NOME"))},
        // At most position of "Field:" plus 27 characters.
        {Kind::DataAccess,
         QStringLiteral("Field: ") + QString(40, u'X') + QStringLiteral(" Field value required"),
         mustBeFilled(x28)},
        {Kind::DataAccess, QStringLiteral("Cannot perform this operation on a closed dataset"),
         QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")},
        {Kind::DataAccess, QStringLiteral("There is no default printer currently selected"),
         QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")},
        {Kind::DataAccess, QStringLiteral("Table does not exist. File: CLIENTES.DB"),
         QStringLiteral("O Arquivo não existe. -> CLIENTES.DB")},
        {Kind::DataAccess, QStringLiteral("Dataset not in edit or insert mode"),
         QStringLiteral("O Arquivo não está em modo edição ou inserção!!")},
        {Kind::DataAccess, QStringLiteral("Cannot focus a disabled or invisible window"),
         QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")},
        {Kind::DataAccess, QStringLiteral("Cannot perform this operation on an empty dataset"),
         QStringLiteral("Operação inválida em uma tabela vazia!!")},
        {Kind::DataAccess, QStringLiteral("Circular datalinks are not allowed"),
         QStringLiteral("Ocorreu um Circular Datalink!!")},
        {Kind::DataAccess, QStringLiteral("'1,2,3' is not a valid floating point value"),
         QStringLiteral("Número inválido favor redigitá-lo!")},
        {Kind::DataAccess, QStringLiteral("Invalid input value.  Use escape key to abandon"),
         QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                        "retornar o conteúdo anterior")},
        {Kind::DataAccess,
         QStringLiteral("150 is not a valid value for field 'PercPerda'. The allowed range is 0 "
                        "to 100"),
         QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  "
                        "<Percentual da Perda>  deve estar entre  <0>  e  <100%>")},
        {Kind::DataAccess,
         QStringLiteral("-1 is not a valid value for field 'PercConsumo'. The allowed range is "
                        "0 to 99,5"),
         QStringLiteral("O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  "
                        "<Percentual de Consumo>  deve estar entre  <0>  e  <99,5%>")},
        // "to" is the first one anywhere in M, here inside the field name.
        {Kind::DataAccess,
         QStringLiteral("5 is not a valid value for field 'Desconto'. The allowed range is 0 to 3"),
         QStringLiteral("O Valor Informado de: <5%> é Inválido!!  O Valor do Campo  <Desconto>  "
                        "deve estar entre  <>  e  <'. The allowed range is 0 to 3%>")},
        {Kind::DataAccess, QStringLiteral("unable TO COMPLETE network request"),
         QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable TO COMPLETE network request")},
        {Kind::DataAccess, QStringLiteral("Something unexpected happened"),
         QStringLiteral("Something unexpected happened")},
    });
}

TEST(AppException, DataAccessErrorWithEmptyMessageShowsNothing)
{
    EXPECT_TRUE(handle(Kind::DataAccess, QString()).empty());
}

TEST(AppException, ConversionErrorsShowTheInvalidDataTextAndTheirMessage)
{
    expectBoxes({
        {Kind::Conversion, QStringLiteral("'abc' is not a valid integer value"),
         QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro "
                        "da faixa permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer "
                        "value")},
        // Words that other kinds test for mean nothing here.
        {Kind::Conversion, QStringLiteral("Key violation"),
         QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro "
                        "da faixa permitida! O seguinte Erro Ocorreu:Key violation")},
    });
}

TEST(AppException, OtherErrorsAreTranslatedByTheFirstMatchingTest)
{
    expectBoxes({
        {Kind::Driver,
         QStringLiteral("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\nAt line 1, "
                        "column 15"),
         missingTable(QStringLiteral("FOO")), kStructure},
        // No line feed after the name: the scan stops at the end of M.
        {Kind::Driver, QStringLiteral("table unknown FOO"), missingTable(QStringLiteral("FOO")),
         kStructure},
        {Kind::Driver,
         QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nBAR\nAt line 1, "
                        "column 8"),
         missingColumn(QStringLiteral("BAR")), kStructure},
        // The column name follows the first "UNKNOWN", whatever it belongs to.
        {Kind::Driver, QStringLiteral("unknown option\nColumn unknown\nBAR"),
         missingColumn(QStringLiteral("option")), kStructure},
        {Kind::Driver, QStringLiteral("COLUMN UNKNOWN T.BAR"),
         missingColumn(QStringLiteral("T.BAR")), kStructure},
        {Kind::Driver, kUnableToComplete,
         QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + kUnableToComplete},
        {Kind::Driver, QStringLiteral("lock conflict on no wait transaction"),
         QStringLiteral("O seguinte erro ocorreu...\rErro:lock conflict on no wait transaction")},
        // Data-access wordings mean nothing outside their family.
        {Kind::Driver, QStringLiteral("Key violation"),
         QStringLiteral("O seguinte erro ocorreu...\rErro:Key violation")},
        {Kind::Std, QStringLiteral("boom"),
         QStringLiteral("O seguinte erro ocorreu...\rErro:boom")},
        {Kind::Std, QString(), QStringLiteral("O seguinte erro ocorreu...\rErro:")},
    });
}

TEST(AppException, AValueThatIsNoStdExceptionIsShownAsAnOtherErrorWithoutMessage)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    handler.unknownException(nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Atenção"));
}

TEST(AppException, ClientLibraryErrorsGoOnlyThroughTheTranslationTable)
{
    ScriptedDialogs dialogs;
    errors::TfrmAppException handler(dialogs);
    handler.AppException(nullptr, data::fb::ClientLibraryError(QStringLiteral("violation of "
                                                                              "PRIMARY KEY"),
                                                               335544665));
    // Unlisted: nothing, although the text would match a data-access test.
    handler.AppException(nullptr,
                         data::fb::ClientLibraryError(QStringLiteral("Key violation"), 335544999));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"));
    EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Information);
}

// The accounting connection as the data module holds it; only its calls are recorded.
class RecordingConnection : public data::NamedConnection {
public:
    RecordingConnection(QObject* parent, const ScriptedDialogs& dialogs, bool failsToOpen)
        : data::NamedConnection(parent), dialogs_(dialogs), failsToOpen_(failsToOpen)
    {
    }
    QStringList calls;

    void open() override
    {
        calls << QStringLiteral("open after %1 box(es)").arg(dialogs_.shown.size());
        if (failsToOpen_)
            throw data::fb::DriverError(kUnableToComplete, {335544721});
        open_ = true;
    }
    void close() override
    {
        calls << QStringLiteral("close");
        open_ = false;
    }
    bool isOpen() const override { return open_; }

private:
    const ScriptedDialogs& dialogs_;
    bool failsToOpen_;
    bool open_ = true;
};

class Reconnection : public ::testing::Test {
protected:
    // The data module "DM", owned by the application, holding the two connections.
    RecordingConnection* makeDataModule(bool failsToOpen)
    {
        dm_ = std::make_unique<QObject>(QCoreApplication::instance());
        dm_->setObjectName(QStringLiteral("DM"));
        auto* other = new RecordingConnection(dm_.get(), dialogs, false);
        other->setObjectName(QStringLiteral("ConexaoXML"));
        otherCalls_ = &other->calls;
        auto* conexao = new RecordingConnection(dm_.get(), dialogs, failsToOpen);
        conexao->setObjectName(QStringLiteral("Conexao"));
        return conexao;
    }
    void TearDown() override { EXPECT_TRUE(otherCalls_ == nullptr || otherCalls_->isEmpty()); }

    ScriptedDialogs dialogs;
    errors::TfrmAppException handler{dialogs};

private:
    std::unique_ptr<QObject> dm_;
    const QStringList* otherCalls_ = nullptr;
};

TEST_F(Reconnection, UnableToCompleteInAnyCaseReopensTheAccountingConnectionAfterTheBox)
{
    RecordingConnection* conexao = makeDataModule(false);
    handler.AppException(nullptr, data::fb::DriverError(QStringLiteral("Unable To Complete "
                                                                       "network request"),
                                                        {335544721}));
    handler.AppException(nullptr, ui::DataAccessError(QStringLiteral("UNABLE TO COMPLETE")));
    EXPECT_EQ(conexao->calls,
              QStringList({"close", "open after 1 box(es)", "close", "open after 2 box(es)"}));
    EXPECT_TRUE(conexao->isOpen());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable "
                                                    "To Complete network request"));
}

TEST_F(Reconnection, OtherErrorsLeaveTheConnectionAlone)
{
    RecordingConnection* conexao = makeDataModule(false);
    handler.AppException(nullptr, data::fb::DriverError(QStringLiteral("lock conflict"), {}));
    handler.AppException(nullptr, ui::ConversionError(QStringLiteral("unable to complete")));
    handler.AppException(
        nullptr, data::fb::ClientLibraryError(QStringLiteral("unable to complete"), 335544722));
    EXPECT_TRUE(conexao->calls.isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(Reconnection, WithoutTheDataModuleNothingMoreHappens)
{
    handler.AppException(nullptr, data::fb::DriverError(kUnableToComplete, {335544721}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(Reconnection, AFailedReopeningIsShownOnceAndNotRetried)
{
    RecordingConnection* conexao = makeDataModule(true);
    const QString box = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + kUnableToComplete;

    handler.AppException(nullptr, data::fb::DriverError(kUnableToComplete, {335544721}));
    EXPECT_EQ(dialogs.texts(), QStringList({box, box}));
    EXPECT_EQ(conexao->calls, QStringList({"close", "open after 1 box(es)"}));

    // The next failure reconnects again: nothing is remembered between calls.
    handler.AppException(nullptr, data::fb::DriverError(kUnableToComplete, {335544721}));
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(conexao->calls.size(), 4);
}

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

    handler->AppException(nullptr, ui::DataAccessError(QStringLiteral("Record/Key deleted")));
    EXPECT_EQ(dialogs.texts(), QStringList({"Este registro foi excluído por outro usuário!!"}));

    delete handler;
    EXPECT_EQ(errors::applicationExceptionHandler(), nullptr);
}

} // namespace
