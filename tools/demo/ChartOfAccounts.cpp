/*
 * Builds the two account lists the header declares, each only once per process. The short chart is
 * a fixed table of coded, titled accounts plus numbered subaccounts generated for bank accounts,
 * departments and funding sources. The full chart copies the short chart and details each
 * item-level account into subitems 01 to 60. Both builders sort by the code string, which gives
 * numeric order because every code here has nine digits. Because buildFullChart reads
 * chartOfAccounts(), the short chart is always built first. Each result lives in a function-local
 * static and is handed out by const reference.
 */
#include "demo/ChartOfAccounts.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace tools {

namespace {

// A table row kept as raw UTF-8 literals so the table can be constexpr; buildChart converts each
// row to an Account at run time.
struct Entry {
    const char* code;
    const char* title;
};

// Synthetic and analytic accounts of every class, as a municipality's chart lists them.
constexpr Entry baseAccounts[] = {
    {"100000000", "ATIVO"},
    {"110000000", "ATIVO CIRCULANTE"},
    {"111000000", "CAIXA E EQUIVALENTES DE CAIXA"},
    {"111100000", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL - CONSOLIDAÇÃO"},
    {"111110000", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL - ENTIDADE"},
    {"111110100", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL"},
    {"111110200", "BANCOS CONTA MOVIMENTO - DEMAIS CONTAS"},
    {"111110600", "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA"},
    {"112000000", "CRÉDITOS A CURTO PRAZO"},
    {"112100000", "CRÉDITOS TRIBUTÁRIOS A RECEBER"},
    {"112110100", "IMPOSTOS A RECEBER"},
    {"112110200", "TAXAS A RECEBER"},
    {"112110300", "CONTRIBUIÇÃO DE MELHORIA A RECEBER"},
    {"112500000", "DÍVIDA ATIVA TRIBUTÁRIA"},
    {"112510100", "DÍVIDA ATIVA TRIBUTÁRIA - IPTU"},
    {"112510200", "DÍVIDA ATIVA TRIBUTÁRIA - ISSQN"},
    {"112510300", "DÍVIDA ATIVA NÃO TRIBUTÁRIA - MULTAS"},
    {"112910000", "(-) AJUSTE DE PERDAS DE CRÉDITOS A CURTO PRAZO"},
    {"113000000", "DEMAIS CRÉDITOS E VALORES A CURTO PRAZO"},
    {"113110100", "ADIANTAMENTO DE 13º SALÁRIO"},
    {"113110200", "ADIANTAMENTO DE FÉRIAS"},
    {"113110300", "SUPRIMENTO DE FUNDOS - ADIANTAMENTOS"},
    {"113510000", "DEPÓSITOS JUDICIAIS"},
    {"115000000", "ESTOQUES"},
    {"115610100", "MATERIAL DE CONSUMO"},
    {"115610200", "GÊNEROS ALIMENTÍCIOS PARA MERENDA ESCOLAR"},
    {"115610300", "MEDICAMENTOS E MATERIAIS HOSPITALARES"},
    {"115610400", "COMBUSTÍVEIS E LUBRIFICANTES"},
    {"120000000", "ATIVO NÃO CIRCULANTE"},
    {"121000000", "ATIVO REALIZÁVEL A LONGO PRAZO"},
    {"121110100", "CRÉDITOS TRIBUTÁRIOS A LONGO PRAZO"},
    {"121150100", "DÍVIDA ATIVA TRIBUTÁRIA A LONGO PRAZO"},
    {"123000000", "IMOBILIZADO"},
    {"123100000", "BENS MÓVEIS"},
    {"123110100", "MÁQUINAS, APARELHOS, EQUIPAMENTOS E FERRAMENTAS"},
    {"123110200", "BENS DE INFORMÁTICA"},
    {"123110300", "MÓVEIS E UTENSÍLIOS"},
    {"123110400", "MATERIAIS CULTURAIS, EDUCACIONAIS E DE COMUNICAÇÃO"},
    {"123110500", "VEÍCULOS"},
    {"123200000", "BENS IMÓVEIS"},
    {"123210100", "BENS DE USO ESPECIAL"},
    {"123210200", "BENS DOMINICAIS"},
    {"123210300", "BENS DE USO COMUM DO POVO"},
    {"123210400", "RESERVATÓRIOS E CAIXAS D'ÁGUA"},
    {"123810100", "(-) DEPRECIAÇÃO ACUMULADA - BENS MÓVEIS"},
    {"123810200", "(-) DEPRECIAÇÃO ACUMULADA - BENS IMÓVEIS"},
    {"124000000", "INTANGÍVEL"},
    {"124110100", "SOFTWARES"},
    {"200000000", "PASSIVO E PATRIMÔNIO LÍQUIDO"},
    {"210000000", "PASSIVO CIRCULANTE"},
    {"211000000", "OBRIGAÇÕES TRABALHISTAS, PREVIDENCIÁRIAS E ASSISTENCIAIS A PAGAR A CURTO PRAZO"},
    {"211110100", "SALÁRIOS, REMUNERAÇÕES E BENEFÍCIOS"},
    {"211110200", "13º SALÁRIO A PAGAR"},
    {"211110300", "FÉRIAS A PAGAR"},
    {"211420100", "CONTRIBUIÇÕES AO RPPS A PAGAR"},
    {"211430100", "CONTRIBUIÇÕES AO INSS A PAGAR"},
    {"211430200", "FGTS A PAGAR"},
    {"213000000", "FORNECEDORES E CONTAS A PAGAR A CURTO PRAZO"},
    {"213110100", "FORNECEDORES E CONTAS A PAGAR NACIONAIS A CURTO PRAZO"},
    {"213110400", "CONTAS A PAGAR - PRECATÓRIOS"},
    {"218000000", "DEMAIS OBRIGAÇÕES A CURTO PRAZO"},
    {"218810100", "CONSIGNAÇÕES - IMPOSTO DE RENDA RETIDO NA FONTE"},
    {"218810200", "CONSIGNAÇÕES - PENSÃO ALIMENTÍCIA"},
    {"218810300", "CONSIGNAÇÕES - EMPRÉSTIMOS E FINANCIAMENTOS"},
    {"218810400", "DEPÓSITOS E CAUÇÕES"},
    {"220000000", "PASSIVO NÃO CIRCULANTE"},
    {"222000000", "EMPRÉSTIMOS E FINANCIAMENTOS A LONGO PRAZO"},
    {"222110100", "EMPRÉSTIMOS INTERNOS - BNDES"},
    {"227210300", "PROVISÃO MATEMÁTICA PREVIDENCIÁRIA A LONGO PRAZO"},
    {"230000000", "PATRIMÔNIO LÍQUIDO"},
    {"237000000", "RESULTADOS ACUMULADOS"},
    {"237110100", "SUPERÁVITS OU DÉFICITS DO EXERCÍCIO"},
    {"237110200", "SUPERÁVITS OU DÉFICITS DE EXERCÍCIOS ANTERIORES"},
    {"237110300", "AJUSTES DE EXERCÍCIOS ANTERIORES"},
    {"300000000", "VARIAÇÃO PATRIMONIAL DIMINUTIVA"},
    {"311000000", "REMUNERAÇÃO A PESSOAL"},
    {"311110100", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"312000000", "ENCARGOS PATRONAIS"},
    {"312110100", "CONTRIBUIÇÕES PATRONAIS AO RPPS"},
    {"312210100", "CONTRIBUIÇÕES PATRONAIS AO RGPS"},
    {"312310100", "FGTS"},
    {"331110100", "CONSUMO DE MATERIAL"},
    {"332000000", "SERVIÇOS"},
    {"332110100", "DIÁRIAS"},
    {"332310100", "SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"333110100", "DEPRECIAÇÃO"},
    {"335000000", "TRANSFERÊNCIAS CONCEDIDAS"},
    {"335110100", "TRANSFERÊNCIAS AO PODER LEGISLATIVO - DUODÉCIMO"},
    {"400000000", "VARIAÇÃO PATRIMONIAL AUMENTATIVA"},
    {"411000000", "IMPOSTOS"},
    {"411210100", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA - IPTU"},
    {"411210200", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS - ITBI"},
    {"411210300", "IMPOSTO DE RENDA RETIDO NA FONTE - TRABALHO"},
    {"411310100", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISSQN"},
    {"412110100", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
    {"412210100", "TAXAS PELA PRESTAÇÃO DE SERVIÇOS"},
    {"412210200", "TAXA DE FORNECIMENTO D'ÁGUA"},
    {"441110100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"452110100", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS - FPM"},
    {"452110200", "COTA-PARTE DO ICMS"},
    {"452110300", "COTA-PARTE DO IPVA"},
    {"452210100", "TRANSFERÊNCIAS DO FUNDEB"},
    {"500000000", "CONTROLES DA APROVAÇÃO DO PLANEJAMENTO E ORÇAMENTO"},
    {"521100000", "PREVISÃO INICIAL DA RECEITA"},
    {"521110100", "PREVISÃO INICIAL DA RECEITA BRUTA"},
    {"521210100", "PREVISÃO ADICIONAL DA RECEITA"},
    {"522110100", "DOTAÇÃO ORÇAMENTÁRIA INICIAL"},
    {"522120100", "DOTAÇÃO ADICIONAL POR CRÉDITO SUPLEMENTAR"},
    {"522120200", "DOTAÇÃO ADICIONAL POR CRÉDITO ESPECIAL"},
    {"522190100", "(-) CANCELAMENTO DE DOTAÇÕES"},
    {"600000000", "CONTROLES DA EXECUÇÃO DO PLANEJAMENTO E ORÇAMENTO"},
    {"621100000", "RECEITA A REALIZAR"},
    {"621200000", "RECEITA REALIZADA"},
    {"621310000", "(-) DEDUÇÕES DA RECEITA ORÇAMENTÁRIA"},
    {"622110000", "CRÉDITO DISPONÍVEL"},
    {"622120100", "CRÉDITO EMPENHADO A LIQUIDAR"},
    {"622130100", "CRÉDITO EMPENHADO EM LIQUIDAÇÃO"},
    {"622130300", "CRÉDITO EMPENHADO LIQUIDADO A PAGAR"},
    {"622130400", "CRÉDITO EMPENHADO LIQUIDADO PAGO"},
    {"631100000", "RESTOS A PAGAR NÃO PROCESSADOS A LIQUIDAR"},
    {"632100000", "RESTOS A PAGAR PROCESSADOS A PAGAR"},
    {"632200000", "RESTOS A PAGAR PROCESSADOS PAGOS"},
    {"700000000", "CONTROLES DEVEDORES"},
    {"711100000", "GARANTIAS E CONTRAGARANTIAS RECEBIDAS"},
    {"712100000", "DIREITOS CONVENIADOS E OUTROS INSTRUMENTOS CONGÊNERES"},
    {"721100000", "CONTROLE DA DISPONIBILIDADE DE RECURSOS"},
    {"741100000", "CONTROLE DE CONTRATOS"},
    {"800000000", "CONTROLES CREDORES"},
    {"811100000", "EXECUÇÃO DE GARANTIAS E CONTRAGARANTIAS RECEBIDAS"},
    {"812100000", "EXECUÇÃO DE CONVÊNIOS"},
    {"821100000", "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS"},
    {"821110100", "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS - LIVRE"},
    {"821120100", "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS COMPROMETIDA POR EMPENHO"},
    {"821130100", "DDR COMPROMETIDA POR LIQUIDAÇÃO E ENTRADAS COMPENSATÓRIAS"},
    {"821140100", "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS UTILIZADA"},
    {"841100000", "EXECUÇÃO DE CONTRATOS"},
};

// The sixteen units that qualify the per-department subaccounts; their order fixes the codes, e.g.
// the first unit becomes parent + 1.
constexpr const char* departments[] = {
    "GABINETE DO PREFEITO",
    "SECRETARIA DE ADMINISTRAÇÃO",
    "SECRETARIA DE FINANÇAS",
    "SECRETARIA DE EDUCAÇÃO",
    "SECRETARIA DE SAÚDE",
    "SECRETARIA DE ASSISTÊNCIA SOCIAL",
    "SECRETARIA DE OBRAS E SERVIÇOS PÚBLICOS",
    "SECRETARIA DE CULTURA E TURISMO",
    "SECRETARIA DE ESPORTES E LAZER",
    "SECRETARIA DE AGRICULTURA E ABASTECIMENTO",
    "SECRETARIA DE MEIO AMBIENTE",
    "SECRETARIA DE TRANSPORTES E TRÂNSITO",
    "SECRETARIA DE HABITAÇÃO",
    "SECRETARIA DE SEGURANÇA PÚBLICA",
    "PROCURADORIA GERAL DO MUNICÍPIO",
    "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO",
};

// The eight qualifiers of the two DDR subaccount series, numbered 1 to 8 in this order.
constexpr const char* sources[] = {
    "FONTE 01 - TESOURO",
    "FONTE 02 - TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS",
    "FONTE 03 - RECURSOS PRÓPRIOS DE FUNDOS ESPECIAIS",
    "FONTE 04 - RECURSOS PRÓPRIOS DA ADMINISTRAÇÃO INDIRETA",
    "FONTE 05 - TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS",
    "FONTE 06 - OUTRAS FONTES DE RECURSOS",
    "FONTE 07 - OPERAÇÕES DE CRÉDITO",
    "FONTE 08 - EMENDAS PARLAMENTARES INDIVIDUAIS",
};

// Cycled by bankAccounts, so with 30 accounts each of the five names appears six times.
constexpr const char* banks[] = {
    "BANCO DO BRASIL S.A.", "CAIXA ECONÔMICA FEDERAL", "BANCO SANTANDER",
    "BANCO BRADESCO",       "ITAÚ UNIBANCO",
};

// Produces 30 names of the form "<bank> - <kind> NNNNN-d". The account number is 1000 + 37k padded
// to five digits and the final digit is k % 10, e.g. k = 1 gives "<first bank> - C/C 01037-1" and
// k = 30 gives "<fifth bank> - C/C 02110-0". The two-string arg fills %1 and %2, then each int arg
// fills the lowest remaining marker, %3 and then %4.
QStringList bankAccounts(const char* kind)
{
    QStringList names;
    for (int k = 1; k <= 30; ++k) {
        names << QStringLiteral("%1 - %2 %3-%4")
                     .arg(QString::fromUtf8(banks[(k - 1) % std::size(banks)]),
                          QString::fromUtf8(kind))
                     .arg(1000 + 37 * k, 5, 10, QLatin1Char('0'))
                     .arg(k % 10);
    }
    return names;
}

// N is deduced from the array, so each table above converts without a separate count.
template <std::size_t N> QStringList names(const char* const (&texts)[N])
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Numbered subaccounts: parent code + 1, + 2, ... with the prefix and one qualifier each.
void addSubaccounts(std::vector<Account>& chart, qint64 parent, const char* prefix,
                    const QStringList& qualifiers)
{
    // With a parent ending in 00, up to 99 qualifiers keep the parent's first seven digits, e.g.
    // parent 111110200 with 30 names gives 111110201 to 111110230.
    for (int k = 0; k < qualifiers.size(); ++k) {
        chart.push_back({QString::number(parent + k + 1),
                         QString::fromUtf8(prefix) + QStringLiteral(" - ") + qualifiers[k]});
    }
}

// Short chart: the base table first, then 172 generated subaccounts (30 + 30 bank, 6 × 16
// department, 2 × 8 source), then one sort.
std::vector<Account> buildChart()
{
    std::vector<Account> chart;
    for (const Entry& entry : baseAccounts)
        chart.push_back({QString::fromUtf8(entry.code), QString::fromUtf8(entry.title)});

    addSubaccounts(chart, 111110200, "BANCOS CONTA MOVIMENTO", bankAccounts("C/C"));
    addSubaccounts(chart, 111110600, "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA",
                   bankAccounts("APLIC."));
    // Converted once and reused by the six department series, so they all share numbering: the
    // same unit gets the same last two digits under each parent.
    const QStringList units = names(departments);
    addSubaccounts(chart, 213110100, "FORNECEDORES NACIONAIS", units);
    addSubaccounts(chart, 311110100, "VENCIMENTOS E VANTAGENS FIXAS", units);
    addSubaccounts(chart, 331110100, "CONSUMO DE MATERIAL", units);
    addSubaccounts(chart, 332310100, "SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", units);
    addSubaccounts(chart, 522110100, "DOTAÇÃO ORÇAMENTÁRIA INICIAL", units);
    addSubaccounts(chart, 622130400, "CRÉDITO EMPENHADO LIQUIDADO PAGO", units);
    addSubaccounts(chart, 821110100, "DDR LIVRE", names(sources));
    addSubaccounts(chart, 821140100, "DDR UTILIZADA", names(sources));

    // Plain string comparison; with equal-length digit strings it matches numeric order. The
    // generated entries were appended after the base table, so this sort is what interleaves them
    // under their parents.
    std::sort(chart.begin(), chart.end(),
              [](const Account& a, const Account& b) { return a.code < b.code; });
    return chart;
}

// Every item account (its subitem digits 00) detailed into subitems 01 to 60, where the short
// chart has not numbered it already.
std::vector<Account> buildFullChart()
{
    // A copy of the cached short chart; the static itself stays unchanged while new entries are
    // appended to this copy.
    std::vector<Account> chart = chartOfAccounts();
    // Tracks every code present, so detailing never produces a second account with a code already
    // in the chart.
    QSet<QString> codes;
    for (const Account& a : chart)
        codes.insert(a.code);
    // Captured before the loop so only short-chart accounts are detailed, not the subitems
    // appended while it runs.
    const std::size_t base = chart.size();
    for (std::size_t i = 0; i < base; ++i) {
        // Copied by value: push_back below may reallocate the vector, which would leave a
        // reference into it dangling.
        const Account item = chart[i];
        // Only item-level accounts qualify: last two digits 00 and item digits (zero-based
        // positions 5 and 6) not 00. For example 111110100 is detailed, while 111110000 (item 00)
        // and 111110201 (already a subitem) are skipped.
        if (!item.code.endsWith(QLatin1String("00")) || item.code.mid(5, 2) == QLatin1String("00"))
            continue;
        for (int k = 1; k <= 60; ++k) {
            // The first seven digits plus a two-digit k, e.g. item 111110100 with k = 7 gives
            // 111110107.
            const QString code =
                item.code.left(7) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            // Gaps are filled code by code: under 111110200 the bank subaccounts 01 to 30 are kept
            // and only 31 to 60 are added.
            if (codes.contains(code))
                continue;
            // The suffix is always 18 characters, so the title is cut to 72 and the result stays
            // within the 90-character limit the header states.
            const QString suffix =
                QStringLiteral(" - DETALHAMENTO %1").arg(k, 2, 10, QLatin1Char('0'));
            chart.push_back({code, item.title.left(90 - suffix.size()) + suffix});
            codes.insert(code);
        }
    }
    // The new subitems were appended at the end, so the list is sorted again to place each one
    // after its item.
    std::sort(chart.begin(), chart.end(),
              [](const Account& a, const Account& b) { return a.code < b.code; });
    return chart;
}

} // namespace

const std::vector<Account>& chartOfAccounts()
{
    // Built on the first call, with initialization guaranteed once even across threads; the
    // returned reference stays valid for the rest of the program.
    static const std::vector<Account> chart = buildChart();
    return chart;
}

const std::vector<Account>& fullChartOfAccounts()
{
    // The first call also builds the short chart if it does not exist yet, since buildFullChart
    // copies it.
    static const std::vector<Account> chart = buildFullChart();
    return chart;
}

} // namespace tools
