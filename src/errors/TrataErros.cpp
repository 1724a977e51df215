/*
 * Turns a client library status code into the Portuguese text the person reads, and shows it. The
 * text comes from a fixed table sorted by code and searched by binary search. translation finds
 * the row and appends the error's own message where the row asks for it. TrataErros passes in the
 * error's status code and message, and opens a dialog only when translation returns text.
 */
#include "errors/TrataErros.h"

#include "data/FbErrors.h"
#include "ui/UserDialogs.h"

#include <algorithm>
#include <iterator>

namespace errors {

namespace {

// One row of the table. appendsMessage puts the library's own message after the text.
struct Translation {
    long code;
    const char* text; // UTF-8
    bool appendsMessage;
};

// Used by two rows. Both append the message, so each shows this prefix followed by the library's
// message.
constexpr const char* kInternalError = "Internal ERROR. ";

// Ascending by code, looked up by binary search.
constexpr Translation kTable[] = {
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, "Tabelas de Sistema Corrompidas", false},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375,
     "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
     "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase "
     "Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o "
     "serviço INTERBASE SERVER está ativo",
     false},
    {335544402, kInternalError, true},
    {335544404,
     "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate o "
     "Suporte Quintarelo\rou email suporte@quintarelo.com.br",
     false},
    {335544415, kInternalError, true},
    {335544451,
     "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo "
     "atualizado por outro Usuário",
     false},
    {335544466,
     "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
     "foram excluídos",
     false},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador",
     true},
    {335544517, "Exceção encontrata no banco de dados. ", true},
    {335544531, "Voce não pode entrar com um Registro NULO.", false},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, "Falta de Memória no Servidor Interbase", false},
    {335544706, "O Nome do Servidor não foi Encontrado ", true},
    {335544721, "O servidor de rede selecionado no Cordalim não foi encontrado ", true},
    {335544722, "Erro na Conexão de Rede Local ", true},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741,
     "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
     "\rlocalidade selecionada ou tente mais tarde.",
     false},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido",
     false},
    {335544753, "Usuário Já Existente no Interbase", false},
    {335544754, "Erro Adicionando Usuário", false},
    {335544755, "Erro Modificando dados do Usuário", false},
    {335544756, "Erro deletando Usuário do Servidor Interbase", false},
};

// The binary search in translation depends on this order. A row added out of order stops the
// build, so lookups cannot silently miss.
static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
                             [](const Translation& a, const Translation& b) {
                                 return a.code < b.code;
                             }));

} // namespace

QString translation(long code, const QString& message)
{
    // lower_bound gives the first row whose code is not below the one asked for. For example,
    // 335544400 lands on the 335544402 row, which does not match, so the result is empty.
    const auto row = std::lower_bound(std::begin(kTable), std::end(kTable), code,
                                      [](const Translation& t, long c) { return t.code < c; });
    // Catches codes above the last row (end) and codes that fall in the gaps between rows.
    if (row == std::end(kTable) || row->code != code)
        return {};
    QString text = QString::fromUtf8(row->text);
    // For example, code 335544706 with message "srv" gives "O Nome do Servidor não foi Encontrado
    // srv".
    if (row->appendsMessage)
        text += message;
    return text;
}

void TrataErros(ui::UserDialogs& dialogs, const data::fb::ClientLibraryError& error)
{
    const QString text = translation(error.statusCode(), error.message());
    // Every row has text, so an empty result only means the code has no row, and no dialog is
    // shown.
    if (!text.isEmpty())
        dialogs.inform(text, QStringLiteral("Atenção"), ui::Icon::Information);
}

} // namespace errors
