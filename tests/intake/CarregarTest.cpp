#include "IntakeFixture.h"
#include "demo/DocumentGenerator.h"
#include "intake/Vocabulary.h"
#include "ui/Errors.h"

namespace {

const QByteArray header = "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>"
                          "<gen:MesExercicio>3</gen:MesExercicio></Descritor>";

QByteArray document(const QByteArray& root, const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " xmlns=\"urn:audesp\" xmlns:gen=\"urn:gen\">" + body + "</" + root + ">";
}

QByteArray current(const QByteArray& records, const QByteArray& head = header)
{
    return document("DetalheMovimentoMensal",
                    head + "<ContasCorrentes>" + records + "</ContasCorrentes>");
}

QByteArray ledger(const QByteArray& records, const QByteArray& head = header)
{
    return document("BalanceteContabilGeral",
                    head + "<MovimentoMensal>" + records + "</MovimentoMensal>");
}

// A ledger record with the given elements, each "Name=text".
QByteArray ledgerRecord(const QList<QByteArray>& elements)
{
    QByteArray record = "<MovimentoContabil>";
    for (const QByteArray& e : elements) {
        const qsizetype eq = e.indexOf('=');
        const QByteArray name = e.left(eq);
        record += "<" + name + ">" + e.mid(eq + 1) + "</" + name + ">";
    }
    return record + "</MovimentoContabil>";
}

const QList<QByteArray> complete = {
    "ContaContabil=111110100", "EntidadeCTB=1",         "SaldoInicial=10.00", "NatInicial=D",
    "MovimentoDebito=1.00",    "MovimentoCredito=2.00", "SaldoFinal=9.00",    "NatFinal=D"};

struct Carregar : IntakeFixture {
    // Loads the bytes as the analysis windows do after validation.
    void load(const QByteArray& bytes, int Num, const QString& name = QStringLiteral("doc.xml"))
    {
        const QString path = file(bytes, name);
        intake->XMLDoc.load(path);
        intake->carregar(path, Num);
    }
    QString cell(intake::RecordSet& set, qsizetype row, const char* field)
    {
        return set.text(row, field);
    }
    QString cur(qsizetype row, const char* field) { return cell(intake->CdsArq1, row, field); }
    QString led(qsizetype row, const char* field)
    {
        return cell(intake->CdsArqContabil, row, field);
    }
};

} // namespace

TEST_F(Carregar, ADocumentOfTheOtherKindIsRefused)
{
    QByteArray laughs = "<!DOCTYPE a [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toLatin1();
    laughs += "]><a>&l9;</a>";
    const struct {
        QByteArray bytes;
        int Num;
        QString warning;
    } cases[] = {
        {ledger(ledgerRecord(complete)), 1, "Arquivo XML não é de Conta Corrente!!!"},
        {current("<CCX><Entidade>1</Entidade></CCX>"), 2, "Arquivo XML não é de Conta Contábil!!!"},
        {laughs, 1, "Arquivo XML não é de Conta Corrente!!!"},
    };
    for (const auto& c : cases) {
        seams.dialogs.shown.clear();
        load(c.bytes, c.Num);
        EXPECT_EQ(intake->ESTADO_CARGA, 99);
        ASSERT_EQ(seams.dialogs.shown.size(), 1u);
        EXPECT_EQ(seams.dialogs.shown[0].text, c.warning);
        EXPECT_EQ(seams.dialogs.shown[0].caption, "Atenção");
        EXPECT_EQ(seams.dialogs.shown[0].icon, ui::Icon::Warning);
        EXPECT_EQ(seams.waits.open, 0);
        intake::RecordSet& target = c.Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil;
        EXPECT_EQ(target.recordCount(), 0);
    }
}

TEST_F(Carregar, TheDocumentElementMatchesInAnyCase)
{
    load(document("detalheMovimentoMENSAL", header), 1);
    EXPECT_EQ(intake->ESTADO_CARGA, 1);
    load(document("balancetecontabilgeral_14", header), 2);
    EXPECT_EQ(intake->ESTADO_CARGA, 1);
    EXPECT_TRUE(seams.dialogs.shown.empty());
}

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
                          c.year + "</gen:AnoExercicio></Descritor>"),
             1);
        EXPECT_EQ(intake->ESTADO_CARGA, c.accepted ? 1 : 99) << c.year.toStdString();
        EXPECT_EQ(intake->CdsArq1.recordCount(), 1);
        if (c.accepted) {
            EXPECT_FALSE(dm->CDSCLIENTE.isOpen());
        } else {
            EXPECT_EQ(seams.dialogs.texts(),
                      QStringList("Arquivo XML não é referente ao Exercício de 2014!!!"));
            EXPECT_EQ(seams.waits.open, 0);
        }
    }
}

TEST_F(Carregar, TheMonthIsTheTextOfTheLastMonthElement)
{
    const struct {
        QByteArray head;
        QString month;
    } cases[] = {
        {"<gen:MesExercicio>3</gen:MesExercicio><x><gen:MesExercicio>04</gen:MesExercicio></x>",
         "04"},
        {"<GEN:mesexercicio> 5</GEN:mesexercicio>", " 5"},
        {"<MesExercicio>6</MesExercicio><x:MesExercicio xmlns:x=\"urn:gen\">6</x:MesExercicio>",
         "before"},
        {"", "before"},
    };
    for (const auto& c : cases) {
        intake->MES_XML = "before";
        load(ledger("", c.head), 2);
        EXPECT_EQ(intake->MES_XML, c.month) << c.head.toStdString();
    }
}

TEST_F(Carregar, TheCurrentAccountKeyKeepsItsBlanks)
{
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
    for (const auto& c : cases) {
        load(current(c.record), 1);
        ASSERT_EQ(intake->CdsArq1.recordCount(), 1);
        EXPECT_EQ(cur(0, "CORRENTE"), c.corrente) << c.record.toStdString();
        EXPECT_EQ(cur(0, "CAMPOS"), c.campos) << c.record.toStdString();
    }
    load(current(cases[0].record), 1);
    EXPECT_EQ(cur(0, "ENTIDADE"), "12");
    EXPECT_EQ(cur(0, "CONTA"), "1234");
}

TEST(NormalForm, IdentifyingValuesByName)
{
    const struct {
        const char* name;
        QString text;
        QString normal;
    } cases[] = {
        {"GEN:ORGAO", " 7 ", "07"},
        {"GEN:UE", "123", "123"},
        {"MES", "3", "03"},
        {"ENTIDADE", "0012", "12"},
        {"FONTERECURSOS", "001", "1"},
        {"PROGRAMA", "12", "0012"},
        {"ACAO", " 1", "0001"},
        {"CODIGOAPLICACAO", " 110 ", "110000"},
        {"CODIGOAPLICACAO", "1100000", "1100000"},
        {"CREDOR", " 0x ", " 0x "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intake::normalForm(c.name, c.text), c.normal) << c.name;
    EXPECT_THROW(intake::normalForm("PROGRAMA", "1a"), ui::ConversionError);
    EXPECT_THROW(intake::normalForm("ENTIDADE", ""), ui::ConversionError);
}

TEST_F(Carregar, KeysLongerThanTheFieldAreCutAndMayMeet)
{
    const QByteArray longText(250, 'x');
    load(current("<CC><Credor>" + longText + "1</Credor></CC><CC><Credor>" + longText +
                 "2</Credor></CC>"),
         1);
    ASSERT_EQ(intake->CdsArq1.recordCount(), 2);
    EXPECT_EQ(cur(0, "CORRENTE").size(), 200);
    EXPECT_EQ(cur(0, "CORRENTE"), cur(1, "CORRENTE"));
}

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
        EXPECT_EQ(cur(0, "ENTIDADE") + "/" + cur(0, "CONTA"), "/");
        EXPECT_EQ(cur(1, "ENTIDADE") + "/" + cur(1, "CONTA"), "7/111110100");
        EXPECT_EQ(cur(2, "ENTIDADE") + "/" + cur(2, "CONTA"), c.third) << c.name.toStdString();
    }
}

TEST_F(Carregar, ClosingPeriodRecordsLoseTheirSuffixAndTakeTheDocumentsMonth)
{
    load(document("DetalheMovimentoMensal_14",
                  "<Descritor><gen:MesExercicio>14</gen:MesExercicio></Descritor>"
                  "<ContasCorrentes_14><CCFonteRecursos_14><Mes>3</Mes></CCFonteRecursos_14>"
                  "<CCX_13><Mes>3</Mes></CCX_13></ContasCorrentes_14>"
                  "<ContasCorrentes_13><CCY><Mes>3</Mes></CCY></ContasCorrentes_13>"),
         1);
    ASSERT_EQ(intake->CdsArq1.recordCount(), 2);
    EXPECT_EQ(cur(0, "TAG"), "CCFonteRecursos");
    EXPECT_EQ(cur(0, "MES"), "14");
    EXPECT_EQ(cur(1, "TAG"), "CCX_13");
}

TEST_F(Carregar, AccountCodesAndEntitiesAreCutToTheirFields)
{
    const QByteArray code25 = "1111101001234567890123456";
    load(current("<CC><ContaContabil>" + code25 + "</ContaContabil></CC>"), 1);
    EXPECT_EQ(cur(0, "CONTA"), code25.left(20));
    EXPECT_EQ(cur(0, "NOME_CONPLA"), ""); // longer than any code of the chart: no title

    QList<QByteArray> record = complete;
    record[0] = "ContaContabil=" + code25;
    record[1] = "EntidadeCTB=000000000000000012345"; // 18 characters: ...012
    load(ledger(ledgerRecord(record)), 2);
    EXPECT_EQ(led(0, "CONTACONTABIL"), code25.left(18));
    EXPECT_EQ(led(0, "ENTIDADE"), "12");
}

TEST_F(Carregar, RowsCarryTheirAccountTitleAndNoSituation)
{
    const QByteArray balances = "<SaldoInicial>1</SaldoInicial><NatInicial>D</NatInicial>";
    load(current("<CC><ContaContabil>111110600</ContaContabil>" + balances +
                 "</CC><CC><ContaContabil>999999999</ContaContabil></CC>"),
         1);
    EXPECT_EQ(cur(0, "NOME_CONPLA"), "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA");
    EXPECT_EQ(cur(0, "SALDOINICIAL") + cur(0, "NATINICIAL"), "1D");
    EXPECT_EQ(cur(1, "NOME_CONPLA"), "");
    EXPECT_EQ(cur(0, "SITUACAO") + cur(1, "SITUACAO"), "");

    QList<QByteArray> unknown = complete;
    unknown[0] = "ContaContabil=999999999";
    load(ledger(ledgerRecord(complete) + ledgerRecord(unknown)), 2);
    EXPECT_EQ(led(0, "NOME_CONPLA"), "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL");
    EXPECT_EQ(led(1, "NOME_CONPLA"), "");
    EXPECT_EQ(led(0, "SITUACAO"), "");
}

TEST_F(Carregar, AnIncompleteLedgerRecordMergesIntoTheNext)
{
    QList<QByteArray> first = complete;
    first.removeAt(6); // no final balance
    load(ledger(ledgerRecord(first) +
                ledgerRecord({"ContaContabil=111110600", "SaldoFinal=5.00", "NatFinal=C"})),
         2);
    ASSERT_EQ(intake->CdsArqContabil.recordCount(), 1);
    QStringList row;
    for (const char* f :
         {"ENTIDADE", "CONTACONTABIL", "NATINICIAL", "SALDOINICIAL", "MOVIMENTODEBITO",
          "MOVIMENTOCREDITO", "SALDOFINAL", "NATFINAL", "NOME_CONPLA"})
        row << led(0, f);
    EXPECT_EQ(row.join('|'), "1|111110600|D|10.00|1.00|2.00|5.00|C|APLICAÇÕES FINANCEIRAS DE "
                             "LIQUIDEZ IMEDIATA");
    EXPECT_TRUE(intake->REGISTRO_COMPLETO);
    EXPECT_EQ(seams.waits.texts.count("Movimento Mensal..."), 1);
}

TEST_F(Carregar, ARowStillOpenAtTheEndIsAddedWithoutTitleWhenItHoldsAnything)
{
    QList<QByteArray> open = complete;
    open.removeAt(6);
    load(ledger(ledgerRecord(complete) + ledgerRecord(open)), 2);
    EXPECT_FALSE(intake->REGISTRO_COMPLETO);
    ASSERT_EQ(intake->CdsArqContabil.recordCount(), 2);
    EXPECT_EQ(led(1, "SALDOINICIAL") + "|" + led(1, "SALDOFINAL") + "|" + led(1, "NOME_CONPLA"),
              "10.00||");

    load(ledger(ledgerRecord(complete) + ledgerRecord({"Outro=1"})), 2);
    EXPECT_EQ(intake->CdsArqContabil.recordCount(), 1);
}

TEST_F(Carregar, ValuesThatCannotBeReadStopTheLoadAndKeepEarlierRows)
{
    QList<QByteArray> emptyBalance = complete;
    emptyBalance[6] = "SaldoFinal=";
    QList<QByteArray> nested = complete;
    nested[6] = "SaldoFinal=<Valor>1</Valor>";
    const QByteArray good = "<CC><Entidade>1</Entidade></CC>";
    const struct {
        QByteArray bytes;
        int Num;
        QString message;
        qsizetype rows;
    } cases[] = {
        {current(good + "<CC><EntidadeCTB>12A</EntidadeCTB></CC>"), 1,
         "'12A' is not a valid integer value", 1},
        {current(good + "<CC><Programa>doze</Programa></CC>"), 1,
         "'doze' is not a valid integer value", 1},
        {current(good + good, "<Descritor><gen:MesExercicio>mar</gen:MesExercicio></Descritor>"), 1,
         "'mar' is not a valid integer value", 0},
        {ledger(ledgerRecord(complete) + ledgerRecord(emptyBalance)), 2,
         "O elemento \"SaldoFinal\" não contém um único texto", 1},
        {ledger(ledgerRecord(complete) + ledgerRecord(nested)), 2,
         "O elemento \"SaldoFinal\" não contém um único texto", 1},
    };
    for (const auto& c : cases) {
        try {
            load(c.bytes, c.Num);
            ADD_FAILURE() << c.bytes.toStdString();
        } catch (const ui::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(seams.waits.open, 0);
        EXPECT_EQ(intake->ESTADO_CARGA, 1);
        intake::RecordSet& target = c.Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil;
        EXPECT_EQ(target.recordCount(), c.rows) << c.bytes.toStdString();
    }
}

TEST_F(Carregar, ADocumentWithoutRecordsLoadsEmpty)
{
    for (int Num : {1, 2}) {
        load(Num == 1 ? current("") : ledger(""), Num);
        EXPECT_EQ(intake->ESTADO_CARGA, 1);
        EXPECT_EQ(intake->MES_XML, "3");
        EXPECT_EQ((Num == 1 ? intake->CdsArq1 : intake->CdsArqContabil).recordCount(), 0);
    }
}

TEST_F(Carregar, TheWaitWindowTellsEachStep)
{
    load(ledger(ledgerRecord(complete) + ledgerRecord(complete)), 2);
    EXPECT_EQ(seams.waits.texts,
              QStringList({"Carregando XML...", "Verificando Ano Exercício...",
                           "Verificando Mês...", "Movimento Mensal...", "Movimento Mensal..."}));
    EXPECT_EQ(seams.waits.open, 0);
}

// Recursion depth would follow the document's; the walk does not recurse.
TEST_F(Carregar, ADeeplyNestedDocumentDoesNotExhaustTheStack)
{
    constexpr int depth = 200'000;
    const QByteArray deep =
        QByteArray("<d>").repeated(depth) + "1" + QByteArray("</d>").repeated(depth);
    load(current("<CC>" + deep + "</CC>"), 1);
    ASSERT_EQ(intake->CdsArq1.recordCount(), 1);
    EXPECT_EQ(cur(0, "CAMPOS").size(), 200);
    load(ledger("<MovimentoContabil>" + deep + "</MovimentoContabil>"), 2);
    EXPECT_EQ(intake->CdsArqContabil.recordCount(), 0);
}

// The DTD would declare the year; it is never read, so the entity stays as written.
TEST_F(Carregar, AnExternalDtdIsNotRead)
{
    file("<!ENTITY ano \"2014\">", "year.dtd");
    load("<!DOCTYPE DetalheMovimentoMensal SYSTEM \"year.dtd\">\n"
         "<DetalheMovimentoMensal xmlns:gen=\"urn:gen\"><Descritor>"
         "<gen:AnoExercicio>&ano;</gen:AnoExercicio></Descritor></DetalheMovimentoMensal>",
         1);
    EXPECT_EQ(intake->ESTADO_CARGA, 99);
    EXPECT_EQ(seams.dialogs.texts(),
              QStringList("Arquivo XML não é referente ao Exercício de 2014!!!"));
}

TEST_F(Carregar, GeneratedDocumentsLoadInEveryEncoding)
{
    for (const QString encoding : {"ISO-8859-1", "windows-1252", "UTF-8"}) {
        for (const auto kind :
             {tools::DocumentOptions::CurrentAccount, tools::DocumentOptions::Ledger}) {
            const int Num = kind == tools::DocumentOptions::CurrentAccount ? 1 : 2;
            tools::DocumentOptions options;
            options.kind = kind;
            options.month = 14;
            options.records = 40;
            options.encoding = encoding;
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
