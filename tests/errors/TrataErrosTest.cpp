/*
 * Checks that TrataErros, given a client-library error with a code, shows one information box
 * captioned "Atenção" with a single OK button for each code in its table, and shows nothing for
 * any other code. Each case uses a fresh ScriptedDialogs, so the dialogs counted belong to that
 * code alone.
 */
#include "errors/TrataErros.h"

#include "data/FbErrors.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;

TEST(TrataErros, ListedCodesShowTheirTextAndAppendTheMessageOnlyWhereTheRowSaysSo)
{
    struct Case {
        long code;
        QString text;
    };
    // The error's own message. Rows whose expected text ends with it show that the message is
    // appended after the fixed text. The other rows show that it is dropped.
    const QString own = QStringLiteral("connection lost");
    const Case cases[] = {
        {335544665, QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado")},
        {335544722, QStringLiteral("Erro na Conexão de Rede Local connection lost")},
        {335544402, QStringLiteral("Internal ERROR. connection lost")},
        {335544415, QStringLiteral("Internal ERROR. connection lost")},
        {335544404, QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que "
                                   "está operando e contate o Suporte Quintarelo\rou email "
                                   "suporte@quintarelo.com.br")},
        {335544741, QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o "
                                   "responsável pela rede na \rlocalidade selecionada ou tente "
                                   "mais tarde.")},
        {335544321,
         QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte")},
        {335544756, QStringLiteral("Erro deletando Usuário do Servidor Interbase")},
    };
    for (const auto& c : cases) {
        // Tags any failure with the code, so the failing row of the table is named in the output.
        SCOPED_TRACE(c.code);
        ScriptedDialogs dialogs;
        errors::TrataErros(dialogs, data::fb::ClientLibraryError(own, c.code));
        // ASSERT stops this case when the count is wrong, so shown[0] is never read from an empty
        // list.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Information);
        EXPECT_EQ(dialogs.shown[0].buttons, ui::Buttons::Ok);
    }
}

TEST(TrataErros, UnlistedCodesShowNothing)
{
    // Zero, a negative value, and codes just outside or between listed ones; each must leave the
    // dialog list empty.
    for (const long code : {0L, 335544320L, 335544403L, 335544757L, -1L}) {
        SCOPED_TRACE(code);
        ScriptedDialogs dialogs;
        errors::TrataErros(dialogs, data::fb::ClientLibraryError(QStringLiteral("x"), code));
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

} // namespace
