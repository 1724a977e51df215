#include "AnalysisFixture.h"
#include "demo/DocumentGenerator.h"

#include <QFile>

// What an import stores is what the document's XML says, read once, whether the person has it
// validated or not; a document that cannot be stored exactly is refused before anything is
// deleted.
namespace {

const QByteArray generic = "http://www.tce.sp.gov.br/audesp/xml/generico";

QByteArray generated(tools::DocumentOptions::Kind kind, int month, int records = 4)
{
    tools::DocumentOptions o;
    o.kind = kind;
    o.month = month;
    o.records = records;
    o.encoding = QStringLiteral("UTF-8");
    return tools::generateDocument(o);
}

// The document with the first occurrence of a text replaced.
QByteArray with(QByteArray document, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = document.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? document : document.replace(at, from.size(), to);
}

template <const analysis::AnalysisDescription& (*Describe)()>
struct Meaning : AnalysisFixture<Describe> {
    // Imports with or without validation; empty when stored, else what the person was told
    // last (a warning, or the error that ended the import).
    QString outcome(const QString& name, const QByteArray& text, bool validate)
    {
        this->seams.dialogs.answers = {validate ? ui::Answer::Yes : ui::Answer::No};
        try {
            if (this->analysis->importDocument(this->writeFile(name, text)))
                return {};
        } catch (const failures::Error& e) {
            return e.message();
        }
        return this->seams.dialogs.shown.back().text;
    }
};

using LedgerMeaning = Meaning<analysis::ledgerAnalysis>;
using CurrentMeaning = Meaning<analysis::currentAccountAnalysis>;

const QString kOrder = QStringLiteral("MES, ENTIDADE, CONTACONTABIL");

} // namespace

// A month is the document's own, however it writes the name: a month element under another
// prefix is read, one of another vocabulary is none, and no earlier document's month stands in.
TEST_F(LedgerMeaning, TheMonthAndYearAreTheDocumentsOwnWhateverThePrefix)
{
    const auto ledger = tools::DocumentOptions::Ledger;
    for (const bool validate : {false, true}) {
        ASSERT_EQ(outcome("marco.xml", generated(ledger, 3), validate), "");
        const QByteArray may = generated(ledger, 5);
        ASSERT_EQ(outcome("maio.xml",
                          with(may, "<gen:MesExercicio>5</gen:MesExercicio>",
                               "<g:MesExercicio xmlns:g=\"" + generic + "\">5</g:MesExercicio>"),
                          validate),
                  "");
        EXPECT_EQ(
            db().query("SELECT MES, COUNT(*) FROM COMPARACONTABIL GROUP BY MES ORDER BY MES").rows,
            (std::vector<QVariantList>{{"3", 4}, {"5", 4}}));
        const QStringList stored = table(kOrder);

        const struct {
            QByteArray document;
            QString refusal;
        } refused[] = {
            {with(generated(ledger, 4), "<gen:MesExercicio>4</gen:MesExercicio>",
                  "<MesExercicio xmlns=\"urn:outro\">4</MesExercicio>"),
             "Arquivo XML sem o Mês do Exercício (elemento MesExercicio do namespace "
             "http://www.tce.sp.gov.br/audesp/xml/generico)!!!"},
            {with(generated(ledger, 5), "<gen:AnoExercicio>2014</gen:AnoExercicio>",
                  "<g:AnoExercicio xmlns:g=\"" + generic + "\">2013</g:AnoExercicio>"),
             "Arquivo XML não é referente ao Exercício de 2014!!!"},
        };
        for (const auto& r : refused) {
            // The validator may have its own words for it; refused it is either way.
            const QString said = outcome("recusado.xml", r.document, validate);
            EXPECT_TRUE(
                said == r.refusal ||
                (validate && said == "Operação Cancelada!!!\rArquivo XML com Erros, verifique!!!"))
                << said.toStdString();
            EXPECT_EQ(table(kOrder), stored);
        }
        db().execute("DELETE FROM COMPARACONTABIL");
        analysis->reopen();
    }
}

// The record list is found by namespace too: written under a prefix of its own it yields its
// records, where a prefix match found none and emptied the month.
TEST_F(LedgerMeaning, TheRecordListIsFoundByNamespace)
{
    const QByteArray ns = "http://www.tce.sp.gov.br/audesp/xml/balancete";
    QByteArray prefixed = generated(tools::DocumentOptions::Ledger, 3, 6);
    prefixed =
        with(with(prefixed, "<MovimentoMensal>", "<b:MovimentoMensal xmlns:b=\"" + ns + "\">"),
             "</MovimentoMensal>", "</b:MovimentoMensal>");
    for (const bool validate : {false, true}) {
        ASSERT_EQ(outcome("prefixado.xml", prefixed, validate), "");
        EXPECT_EQ(db().query("SELECT COUNT(*) FROM COMPARACONTABIL WHERE MES = '3'").rows[0][0], 6);
    }
}

// An amount or a key written in CDATA or around a comment is stored as the plain one: the same
// rows, no NULL amount, no two keys merged.
TEST_F(CurrentMeaning, CharacterDataIsStoredAsWritten)
{
    const auto current = tools::DocumentOptions::CurrentAccount;
    ASSERT_EQ(outcome("plain.xml", generated(current, 3, 8), false), "");
    const QStringList plain = table("MES, TAG, CONTA, CORRENTE");
    QByteArray split = generated(current, 3, 8);
    split.replace("<FonteRecursos>", "<FonteRecursos><![CDATA[")
        .replace("</FonteRecursos>", "]]></FonteRecursos>")
        .replace("<SaldoInicial>", "<SaldoInicial><!-- saldo -->")
        .replace("<NatFinal>", "<NatFinal><?pi x?>");
    for (const bool validate : {false, true}) {
        ASSERT_EQ(outcome("split.xml", split, validate), "");
        EXPECT_EQ(table("MES, TAG, CONTA, CORRENTE"), plain);
    }
    EXPECT_EQ(db().query("SELECT COUNT(*) FROM QUINTARELO WHERE SALDOINICIAL3 IS NULL").rows[0][0],
              0);
}

// A value that cannot be stored as written refuses the document, validated or not, and the
// month already stored stays as it was.
TEST_F(CurrentMeaning, WhatCannotBeStoredExactlyIsRefusedBeforeAnythingIsDeleted)
{
    const auto current = tools::DocumentOptions::CurrentAccount;
    const QByteArray march = generated(current, 3);
    ASSERT_EQ(outcome("marco.xml", march, false), "");
    const QStringList stored = table("MES, TAG, CONTA, CORRENTE");
    const auto lineOf = [&](const QByteArray& text) {
        return march.left(march.indexOf(text)).count('\n') + 1;
    };
    const QByteArray name70(70, 'C');
    const QByteArray record =
        march.mid(march.indexOf("<CC") + 1,
                  march.indexOf('>', march.indexOf("<CC")) - march.indexOf("<CC") - 1);
    const struct {
        QByteArray document;
        QString refusal; // without validation
    } cases[] = {
        {with(march, "<NatInicial>D<", "<NatInicial>DD<"),
         QStringLiteral("Valor inválido na linha %1, campo NatInicial: DD (a natureza do saldo é "
                        "uma única letra).")
             .arg(lineOf("<NatInicial>D<"))},
        {with(march, "<ContaContabil>", "<ContaContabil>1111111111111"),
         QStringLiteral("Valor inválido na linha %1, campo ContaContabil: ")
             .arg(lineOf("<ContaContabil>"))},
        {with(march, "<SaldoFinal>", "<SaldoFinal>1</SaldoFinal><SaldoFinal>"),
         QStringLiteral("Elemento repetido na linha %1, campo SaldoFinal: ")
             .arg(lineOf("<SaldoFinal>"))},
        {with(with(march, "<" + record + ">", "<" + name70 + ">"), "</" + record + ">",
              "</" + name70 + ">"),
         QStringLiteral("Valor inválido na linha %1, campo %2: ")
             .arg(lineOf("<" + record + ">"))
             .arg(QString::fromLatin1(name70))},
        {with(march, "<gen:MesExercicio>3<", "<gen:MesExercicio>3.0<"),
         QStringLiteral("Valor inválido na linha %1, campo gen:MesExercicio: 3.0 (não é um número "
                        "inteiro).")
             .arg(lineOf("<gen:MesExercicio>"))},
        {with(march, "<SaldoInicial>", QByteArray("<x>").repeated(200) + "<SaldoInicial>"),
         QStringLiteral("Arquivo XML recusado!\rLINHA:%1\r").arg(lineOf("<SaldoInicial>"))},
    };
    for (const bool validate : {false, true}) {
        for (const auto& c : cases) {
            const QString said = outcome("recusado.xml", c.document, validate);
            if (validate) // the schema refuses each of them first, or the intake does
                EXPECT_FALSE(said.isEmpty());
            else
                EXPECT_TRUE(said.startsWith(c.refusal)) << said.toStdString();
            EXPECT_EQ(table("MES, TAG, CONTA, CORRENTE"), stored);
            EXPECT_EQ(seams.waits.open, 0);
        }
    }
}

// The document is read once: replaced while the person is asked whether to validate, what was
// read is validated and stored, not the replacement.
TEST_F(LedgerMeaning, WhatIsValidatedIsWhatIsStored)
{
    const QByteArray march = generated(tools::DocumentOptions::Ledger, 3);
    const QByteArray hostile = with(with(march, "<gen:MesExercicio>3<", "<gen:MesExercicio>4<"),
                                    "<NatFinal>", "<NatFinal>X");
    const QString path = writeFile("marco.xml", march);
    seams.dialogs.whileShown = [&](const ui::UserDialogs::Message& m) {
        if (m.text == intake::kValidationQuestion) {
            QFile::remove(path);
            writeFile("marco.xml", hostile);
        }
    };
    seams.dialogs.answers = {ui::Answer::Yes};
    ASSERT_TRUE(analysis->importDocument(path));
    seams.dialogs.whileShown = nullptr;
    EXPECT_EQ(db().query("SELECT MES, COUNT(*) FROM COMPARACONTABIL GROUP BY MES").rows,
              (std::vector<QVariantList>{{"3", 4}}));
    EXPECT_EQ(db().query("SELECT COUNT(*) FROM COMPARACONTABIL WHERE NATFINAL3 NOT IN ('C', 'D')")
                  .rows[0][0],
              0);
}
