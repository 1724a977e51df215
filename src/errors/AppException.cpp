#include "errors/AppException.h"

#include "data/FbErrors.h"
#include "data/NamedConnection.h"
#include "errors/TrataErros.h"
#include "ui/Errors.h"
#include "ui/Guard.h"
#include "ui/UserDialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>

namespace errors {

namespace {

QPointer<TfrmAppException> frmAppException;

struct Reaction {
    QString text; // empty: nothing is shown
    QString caption = QStringLiteral("Atenção");
    ui::Icon icon = ui::Icon::Information;
    bool reconnect = false;
};

// The message scans below count as the original program did: positions are 1-based and 0
// means "not found", so each formula reads as written in the rules.
qsizetype pos(QStringView text, const QString& m)
{
    return m.indexOf(text) + 1;
}

// Searched without case in M itself (rather than in an upper-cased copy) so that the
// positions found stay positions of M.
qsizetype posUpper(QStringView text, const QString& m)
{
    return m.indexOf(text, 0, Qt::CaseInsensitive) + 1;
}

bool contains(const QString& m, QStringView text)
{
    return m.contains(text);
}

bool containsUpper(const QString& m, QStringView text)
{
    return m.contains(text, Qt::CaseInsensitive);
}

// At most count characters from the 1-based index (>= 1); nothing when count is not positive
// or the index lies past the end.
QString copy(const QString& m, qsizetype index, qsizetype count)
{
    if (count <= 0 || index > m.size())
        return {};
    return m.mid(index - 1, count);
}

// A name scan ends at the closing character, or at the end of the text when it is missing.
QString upTo(const QString& text, QChar closing)
{
    const qsizetype end = text.indexOf(closing);
    return end < 0 ? text : text.left(end);
}

const QString kQ = QStringLiteral("\"");

QString comoAtualizar()
{
    return QStringLiteral("Como: ") + kQ + QStringLiteral("Módulo Principal") + kQ +
           QStringLiteral("- Menu ") + kQ + QStringLiteral("Utilitarios") + kQ + "-" + kQ +
           QStringLiteral("Atualização da Base de Dados") + kQ + QStringLiteral(" !!!");
}

QString fieldNameAfter(const QString& m, qsizetype fieldPos)
{
    // "Field", the blank and the opening quote, then the name up to the closing quote.
    return upTo(copy(m, fieldPos + 7, m.size()), u'\'');
}

QString missingField(const QString& m)
{
    const qsizetype a = pos(u"Field", m);
    const QString recordSet = copy(m, 1, a - 3); // less the ": " before "Field"
    return QStringLiteral("O Campo ") + kQ + fieldNameAfter(m, a) + kQ +
           QStringLiteral(" não foi encontrado na tabela ") + recordSet + QStringLiteral("!! ") +
           "\r" + QStringLiteral("Atualize a estrutura dos arquivos!!!") + "\r" + comoAtualizar() +
           "\r" + "\r" + QStringLiteral("Caso a atualização não resolver o problema, atualize a ") +
           kQ + QStringLiteral("Definição das tabelas") + kQ + "-" + kQ + "GRAVEX" + kQ + " pelo " +
           kQ + QStringLiteral("ATUALIZADOR AUTOMÁTICO") + kQ + " ou pela internet no site.";
}

QString changedFieldType(const QString& m)
{
    return QStringLiteral("O Tipo do Campo ") + kQ + fieldNameAfter(m, pos(u"Field", m)) + kQ +
           QStringLiteral(" foi modificado !!  ") + "\r" +
           QStringLiteral("Atualize a estrutura dos arquivos!!!") + "\r" + "Entre no " + kQ +
           QStringLiteral("Módulo Principal") + kQ + "- Menu " + kQ + "Utilitarios" + kQ + "-" +
           kQ + QStringLiteral("Correção da Base de Dados") + kQ + " - " + kQ +
           QStringLiteral("Correção da Estrutura") + kQ + "!!!" + "\r" + "\r" +
           QStringLiteral("Caso a atualização não resolver o problema, atualize a ") + kQ +
           QStringLiteral("Definição das tabelas") + kQ + " pela internet no site.";
}

QString missingTable(const QString& m)
{
    // "TABLE UNKNOWN" and one separator, then the name up to the line feed.
    const QString table = upTo(copy(m, posUpper(u"TABLE UNKNOWN", m) + 14, m.size()), u'\n');
    return QStringLiteral("A Tabela ") + kQ + table + kQ +
           QStringLiteral(" não foi encontrada no banco de dados !! ") + "\r" +
           QStringLiteral("Atualize a estrutura dos arquivos!!!") + "\r" + comoAtualizar() + "\r" +
           "\r" + QStringLiteral("Caso a atualização não resolver o problema, atualize a ") + kQ +
           QStringLiteral("Definição das tabelas") + kQ + "-" + kQ + "GRAVEX" + kQ +
           QStringLiteral(" pelo atualizador automático ou pela internet no site. ");
}

QString missingColumn(const QString& m)
{
    // The first "UNKNOWN" and one separator, then the name up to the line feed.
    const QString column = upTo(copy(m, posUpper(u"UNKNOWN", m) + 8, 19999), u'\n');
    return QStringLiteral("O Campo ") + kQ + column + kQ +
           QStringLiteral(" não foi encontrado na tabela !! ") + "\r" +
           QStringLiteral("Atualize a estrutura dos arquivos!!!") + "\r" + comoAtualizar() + "\r" +
           "\r" + QStringLiteral("Caso a atualização não resolver o problema, atualize a ") + kQ +
           QStringLiteral("Definição das tabelas") + kQ + "-" + kQ + "GRAVEX" + kQ +
           QStringLiteral(" através do módulo ") + kQ +
           QStringLiteral("atualizador automático via internet") + kQ + " ou pelo site.";
}

// Worded by the data-access layer as: value " is not a valid value for field '" name
// "'. The allowed range is " low " to " high.
QString rangeMessage(const QString& m)
{
    const qsizetype p = pos(u"is not a valid value for field", m);
    const qsizetype q = pos(u"The allowed range is", m);
    const qsizetype r = pos(u"to", m); // the first "to" anywhere, as the original did
    const QString value = copy(m, 1, p - 1).trimmed();
    QString field = copy(m, p + 32, (q - 4) - (p + 32) + 1).trimmed();
    const QString low = copy(m, q + 20, (r - 1) - (q + 20) + 1).trimmed();
    const QString high = copy(m, r + 2, m.size()).trimmed();
    if (field == u"PercConsumo")
        field = QStringLiteral("Percentual de Consumo");
    else if (field == u"PercPerda")
        field = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + value +
           QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + field +
           QStringLiteral(">  deve estar entre  <") + low + QStringLiteral(">  e  <") + high +
           QStringLiteral("%>");
}

QString connectionFailure(const QString& m)
{
    return QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + m;
}

QString mustBeFilled(const QString& name)
{
    return QStringLiteral("O Campo ") + name + QStringLiteral(" deve ser preenchido!!");
}

Reaction structure(const QString& text)
{
    return {text, QStringLiteral("ERRO DE ESTRUTURA")};
}

Reaction dataAccessReaction(const QString& m)
{
    if (contains(m, u"Field") && containsUpper(m, u"NOT FOUND"))
        return structure(missingField(m));
    if (contains(m, u"Field") && containsUpper(m, u"IS NOT OF THE EXPECTED TYPE"))
        return structure(changedFieldType(m));
    if (m == u"Key violation")
        return {QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
                QStringLiteral("Atenção"), ui::Icon::Warning};
    if (m == u"Master has detail records. Cannot delete or modify.")
        return {QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em "
                               "outro(s) cadastro(s).\r\rVerifique e tente novamente...")};
    if (contains(m, u"a valid date"))
        return {QStringLiteral("Data inválida, favor redigitá-la.")};
    if (contains(m, u"must have a value")) // from the 7th up to two before the words
        return {mustBeFilled(copy(m, 7, pos(u"must have a value", m) - 8))};
    if (contains(m, u"Record locked by another user"))
        return {QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                               "usuário.\r\rVerifique, ou tente mais tarde.")};
    if (m == u"Record/Key deleted")
        return {QStringLiteral("Este registro foi excluído por outro usuário!!")};
    if (contains(m, u"Field value required")) {
        const qsizetype f = pos(u"Field:", m);
        return {mustBeFilled(copy(m, f + 7, f + 27))};
    }
    if (m == u"Cannot perform this operation on a closed dataset")
        return {QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")};
    if (contains(m, u"There is no default printer currently selected"))
        return {QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")};
    if (contains(m, u"Table does not exist"))
        return {QStringLiteral("O Arquivo não existe. -> ") +
                copy(m, pos(u"File:", m) + 6, m.size())};
    if (contains(m, u"Dataset not in edit or insert mode"))
        return {QStringLiteral("O Arquivo não está em modo edição ou inserção!!")};
    if (contains(m, u"Cannot focus a disable"))
        return {QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")};
    if (contains(m, u"empty dataset"))
        return {QStringLiteral("Operação inválida em uma tabela vazia!!")};
    if (contains(m, u"Circular datalinks are not"))
        return {QStringLiteral("Ocorreu um Circular Datalink!!")};
    if (contains(m, u"is not a valid floating point"))
        return {QStringLiteral("Número inválido favor redigitá-lo!")};
    if (contains(m, u"Key violation"))
        return {QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + m};
    if (contains(m, u"Invalid input value."))
        return {QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione "
                               "[Esc] para retornar o conteúdo anterior")};
    if (contains(m, u"is not a valid value for field"))
        return {rangeMessage(m)};
    if (containsUpper(m, u"UNABLE TO COMPLETE"))
        return {connectionFailure(m), QStringLiteral("Atenção"), ui::Icon::Information, true};
    return {m}; // an empty message shows nothing
}

Reaction otherReaction(const QString& m)
{
    if (containsUpper(m, u"TABLE UNKNOWN"))
        return structure(missingTable(m));
    if (containsUpper(m, u"COLUMN UNKNOWN"))
        return structure(missingColumn(m));
    if (containsUpper(m, u"UNABLE TO COMPLETE"))
        return {connectionFailure(m), QStringLiteral("Atenção"), ui::Icon::Information, true};
    return {QStringLiteral("O seguinte erro ocorreu...\rErro:") + m};
}

QString messageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const ui::Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

QObject* childNamed(const QObject* parent, QStringView name)
{
    const auto children = parent->findChildren<QObject*>();
    for (QObject* child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

data::NamedConnection* accountingConnection()
{
    const QObject* app = QCoreApplication::instance();
    const QObject* dm = app ? childNamed(app, u"dm") : nullptr;
    return dm ? qobject_cast<data::NamedConnection*>(childNamed(dm, u"Conexao")) : nullptr;
}

} // namespace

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
    const QString m = messageOf(e);
    Reaction reaction;
    if (dynamic_cast<const ui::DataAccessError*>(&e))
        reaction = dataAccessReaction(m);
    else if (dynamic_cast<const ui::ConversionError*>(&e))
        reaction = {QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados "
                                   "estão dentro da faixa permitida! O seguinte Erro Ocorreu:") +
                    m};
    // No access-violation kind: a bad memory access ends the process with a signal and never
    // arrives here as an exception, so there is nothing to tell apart.
    else
        reaction = otherReaction(m);

    if (!reaction.text.isEmpty())
        dialogs_.inform(reaction.text, reaction.caption, reaction.icon);
    if (reaction.reconnect)
        reconnect(sender);
}

void TfrmAppException::unknownException(QObject* sender)
{
    AppException(sender, ui::Error(QString()));
}

void TfrmAppException::handle(QObject* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        AppException(sender, e);
    } catch (...) {
        unknownException(sender);
    }
}

void TfrmAppException::reconnect(QObject* sender)
{
    if (reconnecting_)
        return;
    data::NamedConnection* conexao = accountingConnection();
    if (!conexao)
        return;
    // Reopening runs the connection's set-up and may fail again; that failure is shown
    // through this handler, which then does not reopen a second time.
    const QScopedValueRollback guard(reconnecting_, true);
    try {
        conexao->close();
        conexao->open();
    } catch (const std::exception& e) {
        AppException(sender, e);
    } catch (...) {
        unknownException(sender);
    }
}

void installApplicationExceptionHandler(ui::UserDialogs& dialogs)
{
    if (frmAppException)
        return;
    frmAppException = new TfrmAppException(dialogs, QCoreApplication::instance());
    ui::setErrorSink([](QObject* sender, std::exception_ptr error) {
        if (frmAppException)
            frmAppException->handle(sender, error);
    });
}

TfrmAppException* applicationExceptionHandler()
{
    return frmAppException;
}

} // namespace errors
