/*
 * Tests how the intake's carregar reads an XML document into its record sets. Each test builds a
 * small document in memory with the helpers below and writes it to a file through the fixture. The
 * fixture then loads it into XMLDoc and calls carregar in mode 1, which fills CdsArq1 with
 * current-account records, or mode 2, which fills CdsArqContabil with ledger records. Results are
 * read back from those sets, from ESTADO_CARGA and MES_XML, and from the seams that record dialogs
 * and wait windows. A refusal shows up either as a warning dialog with ESTADO_CARGA at 99, or as a
 * thrown failures::Error whose message outcome returns.
 */
#include "IntakeFixture.h"
#include "demo/DocumentGenerator.h"
#include "failures/Errors.h"
#include "intake/Vocabulary.h"

#include <QStringEncoder>

namespace {

// Namespace that the gen: prefix is bound to in every document built here; tests that rebind or
// drop the prefix rely on names being matched by this namespace and not by the prefix text.
const QByteArray generic = "http://www.tce.sp.gov.br/audesp/xml/generico";
// Default header, with the year the client expects and month 3; documents built with it are
// expected to leave MES_XML at "3".
const QByteArray header = "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>"
                          "<gen:MesExercicio>3</gen:MesExercicio></Descritor>";

QByteArray document(const QByteArray& root, const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " xmlns=\"urn:audesp\" xmlns:gen=\"" + generic + "\">" + body + "</" + root + ">";
}

// Current-account document: the header comes first, then the records inside ContasCorrentes.
// Passing another head lets a test break the header while keeping the record list.
QByteArray current(const QByteArray& records, const QByteArray& head = header)
{
    return document("DetalheMovimentoMensal",
                    head + "<ContasCorrentes>" + records + "</ContasCorrentes>");
}

// Ledger document: the header, then the records inside MovimentoMensal, under the
// BalanceteContabilGeral root.
QByteArray ledger(const QByteArray& records, const QByteArray& head = header)
{
    return document("BalanceteContabilGeral",
                    head + "<MovimentoMensal>" + records + "</MovimentoMensal>");
}

// A ledger record with the given elements, each "Name=text".
QByteArray ledgerRecord(const QList<QByteArray>& elements)
{
    // Each entry is split at its first '='. The text after it goes in unescaped, so a value can
    // carry markup: CDATA, comments, child elements, or even a closing tag followed by a second
    // element.
    QByteArray record = "<MovimentoContabil>";
    for (const QByteArray& e : elements) {
        const qsizetype eq = e.indexOf('=');
        const QByteArray name = e.left(eq);
        record += "<" + name + ">" + e.mid(eq + 1) + "</" + name + ">";
    }
    return record + "</MovimentoContabil>";
}

// The eight values a ledger record needs. Tests index into it: 0 is ContaContabil, 1 is
// EntidadeCTB, 3 is NatInicial, 6 is SaldoFinal and 7 is NatFinal.
const QList<QByteArray> complete = {
    "ContaContabil=111110100", "EntidadeCTB=1",         "SaldoInicial=10.00", "NatInicial=D",
    "MovimentoDebito=1.00",    "MovimentoCredito=2.00", "SaldoFinal=9.00",    "NatFinal=D"};

// Fixture that drives one load at a time. It inherits intake, dm, seams and file from
// IntakeFixture and reads rows back by field name.
struct Carregar : IntakeFixture {
    // Loads the bytes as the analysis windows do after validation.
    void load(const QByteArray& bytes, int Num, const QString& name = QStringLiteral("doc.xml"))
    {
        // Writes the bytes under the given name and returns the path. The file name matters to the
        // test of the Tag property.
        const QString path = file(bytes, name);
        // XMLDoc is loaded before carregar is called, the same order the windows use. carregar
        // then reads the path given to it.
        intake->XMLDoc.load(path);
        intake->carregar(path, intake::LoadMode(Num));
    }
    QString cell(intake::RecordSet& set, qsizetype row, const char* field)
    {
        return set.text(row, field);
    }
    // The load's outcome: empty when it loads, else the message of the error that ends it.
    QString outcome(const QByteArray& bytes, int Num)
    {
        // Only failures::Error is caught. Any other exception escapes and fails the test, and a
        // dialog refusal returns empty here like a successful load.
        try {
            load(bytes, Num);
        } catch (const failures::Error& e) {
            return e.message();
        }
        return {};
    }
    // cur reads the current-account set and led reads the ledger set. Both go through
    // RecordSet::text, so values come back in their stored text form.
    QString cur(qsizetype row, const char* field) { return cell(intake->CdsArq1, row, field); }
    QString led(qsizetype row, const char* field)
    {
        return cell(intake->CdsArqContabil, row, field);
    }
};

} // namespace

// Loading a ledger in mode 1, or a current-account document in mode 2, must be refused with a
// single warning dialog. ESTADO_CARGA must end at 99, no wait window may stay open, and the target
// set must stay empty.
TEST_F(Carregar, ADocumentOfTheOtherKindIsRefused)
{
    const struct {
        QByteArray bytes;
        int Num;
        QString warning;
    } cases[] = {
        {ledger(ledgerRecord(complete)), 1, "Arquivo XML não é de Conta Corrente!!!"},
        {current("<CCX><Entidade>1</Entidade></CCX>"), 2, "Arquivo XML não é de Conta Contábil!!!"},
    };
    for (const auto& c : cases) {
        // Dialogs are cleared before each case so that the size check counts only that case's
        // warnings.
        seams.dialogs.shown.clear();
        load(c.bytes, c.Num);
        EXPECT_EQ(intake->ESTADO_CARGA, 99);
        ASSERT_EQ(seams.dialogs.shown.size(), 1u);
        EXPECT_EQ(seams.dialogs.shown[0].text, c.warning);
        EXPECT_EQ(seams.dialogs.shown[0].caption, "Atenção");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Warning);
        EXPECT_EQ(seams.waits.open, 0);
        // The set that the refused mode would have filled is the one that must stay empty.
        intake::RecordSet& target = c.Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil;
        EXPECT_EQ(target.recordCount(), 0);
    }
}

// The root name is compared without regard to case, and the ledger root is still accepted with a
// trailing "_14". Neither load may show a dialog.
TEST_F(Carregar, TheDocumentElementMatchesInAnyCase)
{
    load(document("detalheMovimentoMENSAL", header + "<ContasCorrentes/>"), 1);
    EXPECT_EQ(intake->ESTADO_CARGA, 1);
    load(document("balancetecontabilgeral_14", header + "<MovimentoMensal/>"), 2);
    EXPECT_EQ(intake->ESTADO_CARGA, 1);
    EXPECT_TRUE(seams.dialogs.shown.empty());
}

// The year text must match the client's year character for character. A blank on either side, or
// another year, leads to ESTADO_CARGA 99 and the exercise warning.
TEST_F(Carregar, TheFiscalYearMustEqualTheClientsExactly)
{
    const struct {
        QByteArray year;
        bool accepted;
    } cases[] = {{"2014", true}, {"2014 ", false}, {" 2014", false}, {"2013", false}};
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        // A record before the header is stored before the year is seen, and stays.
        load(document("DetalheMovimentoMensal",
                      "<ContasCorrentes><CCX><Entidade>1</Entidade></CCX></ContasCorrentes>"
                      "<Descritor><gen:AnoExercicio>" +
                          c.year +
                          "</gen:AnoExercicio><gen:MesExercicio>3</gen:MesExercicio></Descritor>"),
             1);
        EXPECT_EQ(intake->ESTADO_CARGA, c.accepted ? 1 : 99) << c.year.toStdString();
        // The record count is 1 in every case, accepted or not, because the record comes before
        // the Descritor and is already stored when the year is checked.
        EXPECT_EQ(intake->CdsArq1.recordCount(), 1);
        if (c.accepted) {
            // After an accepted load the client data set is expected to be left closed.
            EXPECT_FALSE(dm->CDSCLIENTE.isOpen());
        } else {
            EXPECT_EQ(seams.dialogs.texts(),
                      QStringList("Arquivo XML não é referente ao Exercício de 2014!!!"));
            EXPECT_EQ(seams.waits.open, 0);
        }
    }
}

// Names are known by namespace and local name, whatever prefix the document chooses; a document
// without its own year, month or record list is refused, and no month of an earlier document
// stands in for a missing one.
TEST_F(Carregar, NamesAreKnownByTheirNamespace)
{
    // Building blocks for the cases below. Each case changes one of year, month or list, by
    // prefix, default namespace or case, to see which changes still name the same element.
    const QByteArray year = "<gen:AnoExercicio>2014</gen:AnoExercicio>";
    const QByteArray month = "<gen:MesExercicio>3</gen:MesExercicio>";
    const QByteArray list = "<MovimentoMensal/>";
    const QString noYear = "Arquivo XML sem o Ano do Exercício (elemento AnoExercicio do "
                           "namespace http://www.tce.sp.gov.br/audesp/xml/generico)!!!";
    const QString noMonth = "Arquivo XML sem o Mês do Exercício (elemento MesExercicio do "
                            "namespace http://www.tce.sp.gov.br/audesp/xml/generico)!!!";
    const QString noList = "Arquivo XML sem a lista de registros (elemento MovimentoMensal do "
                           "namespace urn:audesp)!!!";
    const struct {
        QByteArray body;
        QString result; // the month read, or the warning refusing the document
    } cases[] = {
        {year + month + list, "3"},
        {year + "<g:MesExercicio xmlns:g=\"" + generic + "\">5</g:MesExercicio>" + list, "5"},
        {year + "<MesExercicio xmlns=\"" + generic + "\">6</MesExercicio>" + list, "6"},
        {year + "<GEN:mesexercicio xmlns:GEN=\"" + generic + "\"> 7</GEN:mesexercicio>" + list,
         " 7"},
        {"<a:AnoExercicio xmlns:a=\"" + generic + "\">2014</a:AnoExercicio>" + month +
             "<b:MovimentoMensal xmlns:b=\"urn:audesp\"/>",
         "3"},
        // The same local names in another vocabulary are other elements.
        {year + "<MesExercicio>6</MesExercicio>" + list, noMonth},
        {year + "<gen:MesExercicio xmlns:gen=\"urn:gen\">6</gen:MesExercicio>" + list, noMonth},
        {"<AnoExercicio>2014</AnoExercicio>" + month + list, noYear},
        {year + month + "<b:MovimentoMensal xmlns:b=\"" + generic + "\"/>", noList},
        {year + month + "<MovimentoMensal xmlns=\"\"/>", noList},
        {year + month, noList},
    };
    // Each case loads in ledger mode. An accepted case is checked by the month it read; a refused
    // one by the warning texts joined with '|'.
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        // The stale month is seeded before each load so that a refusal can be shown to clear or
        // replace it instead of leaving it behind.
        intake->MES_XML = "1"; // what an earlier document left
        load(document("BalanceteContabilGeral", c.body), 2);
        const bool accepted = intake->ESTADO_CARGA == 1;
        // The case " 7" expects MES_XML " 7": the month is kept exactly as written, blanks
        // included.
        EXPECT_EQ(accepted ? intake->MES_XML : seams.dialogs.texts().join('|'), c.result)
            << c.body.toStdString();
        if (!accepted)
            EXPECT_NE(intake->MES_XML, "1");
    }

    // A prefix no declaration binds is not well formed.
    EXPECT_EQ(outcome(document("BalanceteContabilGeral", "\n<x:MovimentoMensal/>"), 2),
              "Arquivo XML mal formado!\rLINHA:3\rCOLUNA:2\rCAUSA DO ERRO:prefixo 'x' sem "
              "namespace declarado");
}

// Tags and field names are stored as the vocabulary knows them, and namespace declarations are
// no values: a document that writes the same records under other prefixes gets the same keys.
TEST_F(Carregar, KeysDoNotDependOnPrefixes)
{
    // Both forms bind UO to the generic namespace and the other elements to urn:audesp. Only the
    // prefix spelling differs, and the inner xmlns declarations must not show up as values.
    const QByteArray plain = "<CCX><gen:UO>7</gen:UO><FonteRecursos>01</FonteRecursos>"
                             "<SaldoInicial>1.00</SaldoInicial></CCX>";
    const QByteArray prefixed = "<c:CCX xmlns:c=\"urn:audesp\"><g:UO xmlns:g=\"" + generic +
                                "\">7</g:UO><c:FonteRecursos>01</c:FonteRecursos>"
                                "<c:SaldoInicial>1.00</c:SaldoInicial></c:CCX>";
    QStringList rows;
    // Each version is loaded on its own, and the same four columns are collected from its single
    // row.
    for (const QByteArray& record : {plain, prefixed}) {
        load(current(record), 1);
        ASSERT_EQ(intake->CdsArq1.recordCount(), 1);
        rows << cur(0, "TAG") + "|" + cur(0, "CAMPOS") + "|" + cur(0, "CORRENTE") + "|" +
                    cur(0, "SALDOINICIAL");
    }
    // UO 7 is stored as "07" and FonteRecursos 01 as "1", matching normalForm for those
    // vocabularies. CAMPOS keeps the gen: prefix, as the vocabulary knows the name.
    EXPECT_EQ(rows[0], "CCX|  gen:UO  FonteRecursos  |   07    1      |1.00");
    EXPECT_EQ(rows[1], rows[0]);
}

TEST_F(Carregar, TheCurrentAccountKeyKeepsItsBlanks)
{
    // Each case gives a single record and the exact CORRENTE and CAMPOS strings expected, blanks
    // included.
    const struct {
        QByteArray record;
        QString corrente;
        QString campos;
    } cases[] = {
        // Every node visited adds a blank and its value, and a blank and its attribute text;
        // the text node of a text element is visited after it.
        {"<CC><ENTIDADE>0012</ENTIDADE><CONTACONTABIL>1234</CONTACONTABIL>"
         "<FONTERECURSOS>01</FONTERECURSOS></CC>",
         "   12       1   ", "  ENTIDADE   FONTERECURSOS "},
        {"<CC><Mes>3</Mes><Programa>12</Programa><Acao>1</Acao><FonteRecursos>001</FonteRecursos>"
         "<CodigoAplicacao>11</CodigoAplicacao></CC>",
         "   03    0012    0001    1    110000   ",
         "  Mes  Programa  Acao  FonteRecursos  CodigoAplicacao "},
        {"<CC><Credor tipo=\"CPF\" x='1'>12345678901</Credor></CC>",
         "   12345678901  [tipo = \"CPF\"] [x = \"1\"]  ", "  Credor "},
        {"<CC><Sub><gen:UO>7</gen:UO></Sub></CC>", "     07   ", "   gen:UO "},
    };
    // In the second case the values are normalized in place: Mes 3 becomes 03, Programa 12 becomes
    // 0012, Acao 1 becomes 0001, FonteRecursos 001 becomes 1 and CodigoAplicacao 11 becomes
    // 110000. In the third case, attributes are appended as [name = "value"].
    for (const auto& c : cases) {
        load(current(c.record), 1);
        ASSERT_EQ(intake->CdsArq1.recordCount(), 1);
        EXPECT_EQ(cur(0, "CORRENTE"), c.corrente) << c.record.toStdString();
        EXPECT_EQ(cur(0, "CAMPOS"), c.campos) << c.record.toStdString();
    }
    // The first case is loaded again to check the separate columns. ENTIDADE holds 12 rather than
    // 0012, and CONTA holds the 1234 that the key strings omit.
    load(current(cases[0].record), 1);
    EXPECT_EQ(cur(0, "ENTIDADE"), "12");
    EXPECT_EQ(cur(0, "CONTA"), "1234");
}

// normalForm returns the normalized text, or nullopt when a numeric name holds no integer. A name
// outside the vocabulary that defines it comes back unchanged.
TEST(NormalForm, IdentifyingValuesByNamespaceAndName)
{
    using intake::Vocabulary;
    // CODIGOAPLICACAO " 110 " is trimmed and padded with zeros on the right to six characters,
    // giving "110000"; seven digits are left as they are. PROGRAMA and ACAO are padded on the left
    // to four. MES and ORGAO are padded on the left to two.
    const struct {
        Vocabulary vocabulary;
        const char* name;
        QString text;
        std::optional<QString> normal;
    } cases[] = {
        {Vocabulary::Generic, "ORGAO", " 7 ", "07"},
        {Vocabulary::Generic, "UE", "123", "123"},
        {Vocabulary::Document, "MES", "3", "03"},
        {Vocabulary::Document, "ENTIDADE", "0012", "12"},
        {Vocabulary::Document, "FONTERECURSOS", "001", "1"},
        {Vocabulary::Document, "PROGRAMA", "12", "0012"},
        {Vocabulary::Document, "ACAO", " 1", "0001"},
        {Vocabulary::Document, "CODIGOAPLICACAO", " 110 ", "110000"},
        {Vocabulary::Document, "CODIGOAPLICACAO", "1100000", "1100000"},
        {Vocabulary::Document, "CREDOR", " 0x ", " 0x "},
        // Only the vocabulary that defines a name gives it its form.
        {Vocabulary::Document, "ORGAO", " 7 ", " 7 "},
        {Vocabulary::Other, "PROGRAMA", "12", "12"},
        {Vocabulary::Document, "PROGRAMA", "1a", std::nullopt},
        {Vocabulary::Document, "FONTERECURSOS", "3.0", std::nullopt},
        {Vocabulary::Document, "ENTIDADE", "", std::nullopt},
        // Blanks as XML has them, ASCII digits only.
        {Vocabulary::Document, "PROGRAMA", "\t+12\n", "0012"},
        {Vocabulary::Document, "FONTERECURSOS", QStringLiteral("\u00A01"), std::nullopt},
        {Vocabulary::Document, "FONTERECURSOS", QStringLiteral("\u0661"), std::nullopt},
        {Vocabulary::Document, "CODIGOAPLICACAO", QStringLiteral("\u00A0110"), "\u00A011000"},
    };
    // The name is streamed on failure so that a broken case can be told apart from the others
    // using the same vocabulary.
    for (const auto& c : cases)
        EXPECT_EQ(intake::normalForm(c.vocabulary, c.name, c.text), c.normal) << c.name;
}

// What the document writes is stored as it is or the document is refused, with line, field and
// value, whether it was validated or not: nothing is cut, merged or picked.
TEST_F(Carregar, ValuesAreStoredExactlyOrTheDocumentIsRefused)
{
    // Replaces the text after '=' in entry at, keeping the element name, and builds the ledger
    // record from the changed list.
    const auto withValue = [](QList<QByteArray> record, int at, const QByteArray& value) {
        record[at] = record[at].left(record[at].indexOf('=') + 1) + value;
        return ledgerRecord(record);
    };
    // noFinal drops index 6, so its record lacks SaldoFinal entirely.
    QList<QByteArray> noFinal = complete;
    noFinal.removeAt(6);
    // c70 is longer than the 60 characters a tag column holds. x250 pushes the CORRENTE key past
    // its 200: three blanks before and after give 256 characters, and the message shows the first
    // 150 followed by an ellipsis.
    const QByteArray c70(70, 'C');
    const QByteArray x250(250, 'x');
    const struct {
        QByteArray bytes;
        int Num;
        QString refusal;
    } cases[] = {
        // Natures are one letter.
        {current("\n<CC><NatInicial>DD</NatInicial></CC>"), 1,
         "Valor inválido na linha 3, campo NatInicial: DD (a natureza do saldo é uma única "
         "letra)."},
        {current("\n<CC><NatFinal>Débito</NatFinal></CC>"), 1,
         "Valor inválido na linha 3, campo NatFinal: Débito (a natureza do saldo é uma única "
         "letra)."},
        {ledger("\n" + withValue(complete, 3, " D ")), 2,
         "Valor inválido na linha 3, campo NatInicial:  D  (a natureza do saldo é uma única "
         "letra)."},
        // Texts longer than their columns.
        {ledger("\n" + withValue(complete, 0, "1111101001234567890123")), 2,
         "Valor inválido na linha 3, campo ContaContabil: 1111101001234567890123 (22 caracteres; "
         "o banco de dados de análise guarda até 20)."},
        {current("\n<CC><ContaContabil>111110100123456789012</ContaContabil></CC>"), 1,
         "Valor inválido na linha 3, campo ContaContabil: 111110100123456789012 (21 caracteres; "
         "o banco de dados de análise guarda até 20)."},
        {current("\n<CC><Credor>" + x250 + "</Credor></CC>"), 1,
         "Valor inválido na linha 3, campo CORRENTE (registro CC): " + QString(3, u' ') +
             QString(147, u'x') +
             "… (256 caracteres; o banco de dados de análise guarda até 200)."},
        {current("\n<" + c70 + "><Credor>1</Credor></" + c70 + ">"), 1,
         "Valor inválido na linha 3, campo " + c70 + ": " + c70 +
             " (70 caracteres; o banco de dados de análise guarda até 60)."},
        // Each value comes from one element.
        {current("\n<CC><SaldoFinal>1.00</SaldoFinal>\n<SaldoFinal>2.00</SaldoFinal></CC>"), 1,
         "Elemento repetido na linha 4, campo SaldoFinal: 2.00 (já informado na linha 3)."},
        {ledger("\n" + withValue(complete, 1, "1</EntidadeCTB><EntidadeCTB>2")), 2,
         "Elemento repetido na linha 3, campo EntidadeCTB: 2 (já informado na linha 3)."},
        {current("", "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>\n<gen:MesExercicio>3"
                     "</gen:MesExercicio><gen:MesExercicio>4</gen:MesExercicio></Descritor>"),
         1, "Elemento repetido na linha 3, campo gen:MesExercicio: 4 (já informado na linha 3)."},
        // A ledger record holds all eight values.
        {ledger("\n" + ledgerRecord(noFinal) + ledgerRecord(complete)), 2,
         "Registro incompleto na linha 3, registro MovimentoContabil: falta o valor de "
         "SaldoFinal."},
        {ledger("\n" + withValue(complete, 6, "")), 2,
         "Registro incompleto na linha 3, registro MovimentoContabil: falta o valor de "
         "SaldoFinal."},
        {ledger("\n" + withValue(complete, 6, "<Valor>1</Valor>")), 2,
         "O elemento SaldoFinal na linha 3 contém outros elementos, e não um valor."},
        // Integers, with the place.
        {ledger("\n" + withValue(complete, 1, "3.0")), 2,
         "Valor inválido na linha 3, campo EntidadeCTB: 3.0 (não é um número inteiro)."},
        {ledger("\n" + withValue(complete, 1, "99999999999")), 2,
         "Valor inválido na linha 3, campo EntidadeCTB: 99999999999 (número inteiro fora do "
         "limite)."},
        {current("\n<CC><FonteRecursos>3.0</FonteRecursos></CC>"), 1,
         "Valor inválido na linha 3, campo FonteRecursos: 3.0 (não é um número inteiro)."},
        {current("\n<CC><EntidadeCTB>12A</EntidadeCTB></CC>"), 1,
         "Valor inválido na linha 3, campo EntidadeCTB: 12A (não é um número inteiro)."},
        {current("", "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>\n<gen:MesExercicio>3.0"
                     "</gen:MesExercicio></Descritor>"),
         1, "Valor inválido na linha 3, campo gen:MesExercicio: 3.0 (não é um número inteiro)."},
    };
    // These refusals are thrown, so the wait window must be closed and ESTADO_CARGA must stay at
    // 1. Nothing is set to 99, because no warning dialog is shown.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.bytes, c.Num), c.refusal) << c.bytes.toStdString();
        EXPECT_EQ(seams.waits.open, 0);
        EXPECT_EQ(intake->ESTADO_CARGA, 1);
    }

    // Exact values of any length that fit their columns are stored whole.
    QList<QByteArray> wide = complete;
    // Twenty characters exactly fill the ContaContabil column and are stored whole.
    wide[0] = "ContaContabil=11111010012345678901";
    // Twenty-one characters of leading zeros are accepted because the value is an integer. Stored
    // as an integer it becomes "12345".
    wide[1] = "EntidadeCTB=000000000000000012345";
    load(ledger(ledgerRecord(wide)), 2);
    EXPECT_EQ(led(0, "CONTACONTABIL"), "11111010012345678901");
    EXPECT_EQ(led(0, "ENTIDADE"), "12345");
}

// Only a file named exactly BALANCETE-CONTA-CONTABIL.xml, upper case included, sets Tag to 1. Only
// then does a record without its own Entidade and ContaContabil take them from the record before
// it.
TEST_F(Carregar, EntityAndAccountCarryOverOnlyInContaContabilFiles)
{
    const QByteArray records = "<CC><Credor>1</Credor></CC>"
                               "<CC><Entidade>7</Entidade><ContaContabil>111110100</ContaContabil>"
                               "<Credor>2</Credor></CC>"
                               "<CC><Credor>3</Credor></CC>";
    const struct {
        QString name;
        int tag;
        QString third; // ENTIDADE/CONTA of the third record
    } cases[] = {
        {"BALANCETE-CONTA-CONTABIL.xml", 1, "7/111110100"},
        {"balancete-conta-contabil.xml", 0, "/"},
        {"balancete.xml", 0, "/"},
    };
    for (const auto& c : cases) {
        load(current(records), 1, c.name);
        EXPECT_EQ(intake->property("Tag").toInt(), c.tag);
        ASSERT_EQ(intake->CdsArq1.recordCount(), 3);
        // The first record has no earlier record to take values from, so both columns are empty in
        // every case.
        EXPECT_EQ(cur(0, "ENTIDADE") + "/" + cur(0, "CONTA"), "/");
        EXPECT_EQ(cur(1, "ENTIDADE") + "/" + cur(1, "CONTA"), "7/111110100");
        EXPECT_EQ(cur(2, "ENTIDADE") + "/" + cur(2, "CONTA"), c.third) << c.name.toStdString();
    }
}

TEST_F(Carregar, ClosingPeriodRecordsLoseTheirSuffixAndTakeTheDocumentsMonth)
{
    // A month-14 document. Records in ContasCorrentes_14 whose tag ends in _14 lose the suffix and
    // take the document's month 14 over their own 3. The CCX_13 record keeps its tag. The
    // ContasCorrentes_13 list is not read.
    load(document("DetalheMovimentoMensal_14",
                  "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>"
                  "<gen:MesExercicio>14</gen:MesExercicio></Descritor>"
                  "<ContasCorrentes_14><CCFonteRecursos_14><Mes>3</Mes></CCFonteRecursos_14>"
                  "<CCX_13><Mes>3</Mes></CCX_13></ContasCorrentes_14>"
                  "<ContasCorrentes_13><CCY><Mes>3</Mes></CCY></ContasCorrentes_13>"),
         1);
    // Only the two records under ContasCorrentes_14 are stored, so CCY is missing.
    ASSERT_EQ(intake->CdsArq1.recordCount(), 2);
    EXPECT_EQ(cur(0, "TAG"), "CCFonteRecursos");
    EXPECT_EQ(cur(0, "MES"), "14");
    EXPECT_EQ(cur(1, "TAG"), "CCX_13");
}

TEST_F(Carregar, RowsCarryTheirAccountTitleAndNoSituation)
{
    // SaldoInicial 1 is expected back as "1.00", with two decimal places.
    const QByteArray balances = "<SaldoInicial>1</SaldoInicial><NatInicial>D</NatInicial>";
    load(current("<CC><ContaContabil>111110600</ContaContabil>" + balances +
                 "</CC><CC><ContaContabil>999999999</ContaContabil></CC>"),
         1);
    // A known account gets its title in NOME_CONPLA, an unknown one gets an empty title, and
    // SITUACAO stays empty on both rows.
    EXPECT_EQ(cur(0, "NOME_CONPLA"), "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA");
    EXPECT_EQ(cur(0, "SALDOINICIAL") + cur(0, "NATINICIAL"), "1.00D");
    EXPECT_EQ(cur(1, "NOME_CONPLA"), "");
    EXPECT_EQ(cur(0, "SITUACAO") + cur(1, "SITUACAO"), "");

    // The same check in ledger mode: the second record differs only in carrying an account with no
    // title.
    QList<QByteArray> unknown = complete;
    unknown[0] = "ContaContabil=999999999";
    load(ledger(ledgerRecord(complete) + ledgerRecord(unknown)), 2);
    EXPECT_EQ(led(0, "NOME_CONPLA"), "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL");
    EXPECT_EQ(led(1, "NOME_CONPLA"), "");
    EXPECT_EQ(led(0, "SITUACAO"), "");
}

TEST_F(Carregar, ADocumentWithoutRecordsLoadsEmpty)
{
    // An empty record list is a valid document in both modes. The month still comes from the
    // header, and the target set holds no rows.
    for (int Num : {1, 2}) {
        load(Num == 1 ? current("") : ledger(""), Num);
        EXPECT_EQ(intake->ESTADO_CARGA, 1);
        EXPECT_EQ(intake->MES_XML, "3");
        EXPECT_EQ((Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil).recordCount(), 0);
    }
}

TEST_F(Carregar, TheWaitWindowTellsEachStep)
{
    // One "Movimento Mensal..." text is expected for each record read, so two records give two,
    // after the three fixed steps. The window must be closed once the load ends.
    load(ledger(ledgerRecord(complete) + ledgerRecord(complete)), 2);
    EXPECT_EQ(seams.waits.texts,
              QStringList({"Carregando XML...", "Verificando Ano Exercício...",
                           "Verificando Mês...", "Movimento Mensal...", "Movimento Mensal..."}));
    EXPECT_EQ(seams.waits.open, 0);
}

// The DTD would declare the year; it is never read, and the entity is refused, not kept.
TEST_F(Carregar, AnExternalDtdIsNotReadAndItsEntitiesAreRefused)
{
    // The DTD file next to the document declares the entity the year would need. Loading must fail
    // on the reference instead of reading the DTD.
    file("<!ENTITY ano \"2014\">", "year.dtd");
    try {
        load("<!DOCTYPE DetalheMovimentoMensal SYSTEM \"year.dtd\">\n"
             "<DetalheMovimentoMensal xmlns:gen=\"" +
                 generic +
                 "\"><Descritor>"
                 "<gen:AnoExercicio>&ano;</gen:AnoExercicio></Descritor></DetalheMovimentoMensal>",
             1);
        // Reaching this line means the load succeeded, which the test counts as a failure.
        ADD_FAILURE();
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(), "Arquivo XML recusado!\rLINHA:2\rCOLUNA:111\rCAUSA DO "
                               "ERRO:referência à entidade &ano;, e só são aceitas as entidades "
                               "próprias do XML (&amp; &lt; &gt; &quot; &apos;)");
    }
    EXPECT_TRUE(seams.dialogs.shown.empty());
    EXPECT_EQ(seams.waits.open, 0);
}

TEST_F(Carregar, GeneratedDocumentsLoadInEveryEncoding)
{
    // Each of the six encodings is tried for both kinds of document. Each generated document has
    // month 14 and 40 records, and each row must come back with an account title.
    for (const QString encoding :
         {"ISO-8859-1", "windows-1252", "UTF-8", "ISO-8859-15", "UTF-16", "UTF-16BE"}) {
        for (const auto kind :
             {tools::DocumentOptions::CurrentAccount, tools::DocumentOptions::Ledger}) {
            const int Num = kind == tools::DocumentOptions::CurrentAccount ? 1 : 2;
            tools::DocumentOptions options;
            options.kind = kind;
            options.month = 14;
            options.records = 40;
            options.encoding = encoding;
            // Labels any failure with the encoding and kind, since one loop body covers twelve
            // loads.
            SCOPED_TRACE(encoding.toStdString() + (Num == 1 ? " current" : " ledger"));
            load(tools::generateDocument(options), Num);
            intake::RecordSet& target = Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil;
            ASSERT_EQ(target.recordCount(), 40) << encoding.toStdString();
            EXPECT_EQ(intake->MES_XML, "14");
            for (qsizetype i = 0; i < 40; ++i)
                EXPECT_FALSE(target.text(i, "NOME_CONPLA").isEmpty()) << i;
        }
    }
    EXPECT_TRUE(seams.dialogs.shown.empty());
}

// Amounts are read from the document's text exactly, in both modes, or the document is refused
// with the line, the field as written and the value, before any import could write.
TEST_F(Carregar, AmountsAreStoredExactlyOrRefused)
{
    // 44 zeros before "3131764.61" make 54 characters, and 60 zeros make 70. Both are stored as
    // the bare amount, since leading zeros do not count.
    const QString zeros44(44, u'0');
    const struct {
        QString text;
        QString stored; // or the refusal
    } cases[] = {
        {zeros44 + "3131764.61", "3131764.61"},
        {QString(60, u'0') + "3131764.61", "3131764.61"},
        {" 12.5\n", "12.50"},
        {"12.3400", "12.34"},
        {"99999999999999.99", "99999999999999.99"},
        {"12.345", "Valor inválido na linha 3, campo SaldoFinal: 12.345 (mais de duas casas "
                   "decimais)."},
        {"12.3456789", "Valor inválido na linha 3, campo SaldoFinal: 12.3456789 (mais de duas "
                       "casas decimais)."},
        {"0x10", "Valor inválido na linha 3, campo SaldoFinal: 0x10 (não é um número decimal)."},
        {"1E2", "Valor inválido na linha 3, campo SaldoFinal: 1E2 (não é um número decimal)."},
        {"1 000.00", "Valor inválido na linha 3, campo SaldoFinal: 1 000.00 (não é um número "
                     "decimal)."},
        {"12,50", "Valor inválido na linha 3, campo SaldoFinal: 12,50 (não é um número decimal)."},
        {"10000000000000000", "Valor inválido na linha 3, campo SaldoFinal: 10000000000000000 "
                              "(fora do limite de NUMERIC(18,2))."},
    };
    for (const auto& c : cases) {
        QList<QByteArray> record = complete;
        record[6] = "SaldoFinal=" + c.text.toUtf8();
        const QString ledgerOutcome =
            outcome(ledger(ledgerRecord(complete) + "\n" + ledgerRecord(record)), 2);
        const QString currentOutcome =
            outcome(current("<CC><Credor>1</Credor></CC>\n<CC><SaldoFinal>" + c.text.toUtf8() +
                            "</SaldoFinal></CC>"),
                    1);
        // Refusal messages begin with "Valor", and both modes must give the same one.
        if (c.stored.startsWith("Valor")) {
            EXPECT_EQ(ledgerOutcome, c.stored);
            EXPECT_EQ(currentOutcome, c.stored);
            continue;
        }
        EXPECT_EQ(ledgerOutcome + currentOutcome, "") << c.text.toStdString();
        // Checks the stored text and the amount form of the ledger value, plus the current-account
        // text, all against the same expected value.
        EXPECT_EQ(led(1, "SALDOFINAL"), c.stored);
        EXPECT_EQ(intake->CdsArqContabil.amount(1, "SALDOFINAL").toPlainText(), c.stored);
        EXPECT_EQ(cur(1, "SALDOFINAL"), c.stored);
    }
}

// A text reaches the analysis database's Windows-1252 columns as written, whatever the
// document's encoding, or the document is refused: never a '?' in its place.
TEST_F(Carregar, TextsAreDecodedAndStoredAsWrittenOrRefused)
{
    // Encodes the declaration and the text with the named encoding, so the declared and actual
    // encodings agree.
    const auto in = [](const char* encoding, const QString& text) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding)) +
            text));
    };
    const auto currentText = [](const QString& record) {
        return QString::fromUtf8(current("\n" + record.toUtf8()).mid(38));
    };
    // A character reference to U+007F in the account, which must be refused as a control
    // character.
    QList<QByteArray> controlAccount = complete;
    controlAccount[0] = "ContaContabil=1111&#x7F;";
    // Characters that Windows-1252 can hold are stored whatever the source encoding. Others are
    // refused with the character and its code point, including characters in attributes, tags and
    // record names.
    const struct {
        QByteArray bytes;
        int Num;
        QString result; // CORRENTE of the first row, or the refusal
    } cases[] = {
        {in("ISO-8859-15", currentText("<CC><Credor>€ Ação</Credor></CC>")), 1, "   € Ação   "},
        {in("windows-1252", currentText("<CC><Credor>Œuvre “x”</Credor></CC>")), 1,
         "   Œuvre “x”   "},
        {in("UTF-16", currentText("<CC><Credor tipo=\"Órgão\">Ação</Credor></CC>")), 1,
         "   Ação  [tipo = \"Órgão\"]  "},
        {in("windows-1250", currentText("<CC><Credor>Łódź</Credor></CC>")), 1,
         "Caractere não aceito na linha 3, campo Credor: Ł (U+0141), que o banco de dados de "
         "análise (Windows-1252) não guarda."},
        {current("\n<CC><Credor tipo=\"\xF0\x9F\x98\x80\">1</Credor></CC>"), 1,
         "Caractere não aceito na linha 3, campo Credor, atributo tipo: \U0001F600 (U+1F600), "
         "que o banco de dados de análise (Windows-1252) não guarda."},
        {current("\n<CC><\xE4\xB8\xAD>1</\xE4\xB8\xAD></CC>"), 1,
         "Caractere não aceito na linha 3, campo 中: 中 (U+4E2D), que o banco de dados de "
         "análise (Windows-1252) não guarda."},
        {current("\n<\xC5\x81"
                 "C><Credor>1</Credor></\xC5\x81"
                 "C>"),
         1,
         "Caractere não aceito na linha 3, campo ŁC: Ł (U+0141), que o banco de dados de análise "
         "(Windows-1252) não guarda."},
        {ledger("\n" + ledgerRecord(controlAccount)), 2,
         "Caractere não aceito na linha 3, campo ContaContabil: U+007F, um caractere de "
         "controle."},
        {ledger("\n" + ledgerRecord({"ContaContabil=9&#0;800", "SaldoFinal=1"})), 2,
         "Arquivo XML mal formado!\rLINHA:3\rCOLUNA:36\rCAUSA DO ERRO:referência a um "
         "caractere não permitido em XML (&#0;)"},
    };
    // An empty outcome means the load succeeded, and the case then compares the CORRENTE of the
    // first row.
    for (const auto& c : cases) {
        QString result = outcome(c.bytes, c.Num);
        if (result.isEmpty())
            result = cur(0, "CORRENTE");
        EXPECT_EQ(result, c.result) << c.bytes.left(120).toStdString();
    }
}

// Each record's values are gathered from everything beneath it, records inside it included: a
// long chain of records in records would be read over and over, so it is refused.
TEST_F(Carregar, RecordsInsideRecordsAreReadUpToALimit)
{
    // Builds depth records, each holding a Credor and a list that contains the next record. All
    // closing tags come at the end, so each level sits inside the one before.
    const auto chain = [](int depth, const QByteArray& list, const QByteArray& record) {
        return QByteArray("<" + record + "><Credor>1</Credor><" + list + ">").repeated(depth) +
               QByteArray("</" + list + "></" + record + ">").repeated(depth);
    };
    const int limit = intake::XmlIntake::maxRecordNesting;
    EXPECT_EQ(outcome(current(chain(limit, "ContasCorrentes", "CC")), 1), "");
    EXPECT_EQ(intake->CdsArq1.recordCount(), limit);
    // The innermost record holds only its Credor, so its key is that value with its blanks.
    EXPECT_EQ(cur(limit - 1, "CORRENTE"), "   1     ");

    EXPECT_EQ(outcome(current("\n" + chain(limit + 1, "ContasCorrentes", "CC")), 1),
              "Arquivo XML recusado: registro dentro de registro em mais de 8 níveis na linha 3 "
              "(elemento CC).");
    EXPECT_EQ(seams.waits.open, 0);

    // Siblings are not nested: many records at one level load.
    EXPECT_EQ(outcome(current(QByteArray("<CC><Credor>1</Credor></CC>").repeated(3 * limit)), 1),
              "");
    EXPECT_EQ(intake->CdsArq1.recordCount(), 3 * limit);
}

// Every row knows the record element it came from, so a refusal found after the walk can name
// the line.
TEST_F(Carregar, RowsRememberTheirRecordElement)
{
    load(ledger(ledgerRecord(complete) + "\n\n" + ledgerRecord(complete)), 2);
    ASSERT_EQ(intake->CdsArqContabil.recordCount(), 2);
    EXPECT_EQ(intake->CdsArqContabil.source(0), 2);
    EXPECT_EQ(intake->CdsArqContabil.source(1), 4);

    load(current("<CC><Credor>1</Credor></CC>\n<CC><Credor>2</Credor></CC>"), 1);
    EXPECT_EQ(intake->CdsArq1.source(1), 3);
}

// A value is the element's character data however the document writes it: CDATA sections,
// comments and processing instructions inside it change nothing, in either mode.
TEST_F(Carregar, AValueIsItsCharacterData)
{
    // Joins every field of the mode's layout for every row, then MES_XML, so two documents compare
    // equal only if all stored values and the month match.
    const auto rows = [&](const QByteArray& bytes, int Num) {
        load(bytes, Num);
        intake::RecordSet& set = Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil;
        QStringList all;
        for (qsizetype r = 0; r < set.recordCount(); ++r)
            for (const intake::FieldDef& f :
                 Num == 1 ? intake::currentAccountLayout() : intake::ledgerLayout())
                all << set.text(r, f.name);
        return all.join('|') + "|" + intake->MES_XML;
    };
    // The year is split by a comment and the month is wrapped in CDATA. Both must read the same as
    // the default header.
    const QByteArray month = "<Descritor><gen:AnoExercicio>2<!-- -->014</gen:AnoExercicio>"
                             "<gen:MesExercicio><![CDATA[3]]></gen:MesExercicio></Descritor>";
    const QByteArray plain = "<CC><FonteRecursos>02</FonteRecursos><Credor>Ação</Credor>"
                             "<SaldoInicial>12.50</SaldoInicial><NatInicial>D</NatInicial></CC>";
    const QByteArray split = "<CC><FonteRecursos><![CDATA[02]]></FonteRecursos>"
                             "<Credor>A<?x y?>ção</Credor><SaldoInicial>1<!--x-->2<![CDATA[.5]]>"
                             "0</SaldoInicial><NatInicial><![CDATA[D]]></NatInicial></CC>";
    // The split record spreads values over CDATA, a processing instruction and comments.
    // "1<!--x-->2<![CDATA[.5]]>0" must read as 12.50.
    EXPECT_EQ(rows(current(split, month), 1), rows(current(plain), 1));
    // FonteRecursos 02 is stored as 2 in the key, followed by Credor with its blanks.
    EXPECT_TRUE(rows(current(plain), 1).contains("|   2    Ação   "))
        << rows(current(plain), 1).toStdString();

    // The same check in ledger mode, with CDATA and comments in four of the eight values.
    QList<QByteArray> splitLedger = complete;
    splitLedger[0] = "ContaContabil=<![CDATA[111110100]]>";
    splitLedger[1] = "EntidadeCTB=<!-- -->1";
    splitLedger[2] = "SaldoInicial=1<!--x-->0.00";
    splitLedger[7] = "NatFinal=<![CDATA[D]]>";
    EXPECT_EQ(rows(ledger(ledgerRecord(splitLedger), month), 2),
              rows(ledger(ledgerRecord(complete)), 2));
}
