/*
 * Describes the four analyses (ledger, current account, same-month pair and balance check) as
 * function-local statics, each built once on its first call and returned by reference. Each
 * description ties together a stored table, a load mode, key columns, base names of the balance
 * columns, a rule, situations, window texts and a report. fields() and readQuery() turn a
 * description into result columns and SQL. For each balance group from 1 to the table's group
 * count, they append the group number to every base name. The balance check has no table: its
 * columns come from the kinds of its keys, and its rows come from its own read. allAnalyses and
 * analysisNamed give access to all four descriptions.
 */
#include "analysis/AnalysisDescription.h"
#include "analysis/BalanceCheck.h"
#include "analysis/ContinuityRule.h"
#include "analysis/ReportLayouts.h"
#include "analysis/SameMonthRule.h"
#include "data/AnalysisSchema.h"
#include "intake/Vocabulary.h"
#include "presentation/Palette.h"

namespace analysis {

namespace {

using presentation::Field;

// The four amounts of a month, in the order the pivot reads and the grid shows them.
const QStringList kMonthAmounts{QStringLiteral("SALDOINICIAL"), QStringLiteral("MOVIMENTOCREDITO"),
                                QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("SALDOFINAL")};

// Looks up the title prefix and appends the month as two zero-padded digits. For example,
// ("SALDOFINAL", 3) gives "Saldo Final Mês 03". A column that is not in the table gets an empty
// prefix, so the title is just "03".
QString monthColumnTitle(const QString& column, int month)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("SALDOINICIAL"), QStringLiteral("Saldo Inicial Mês ")},
        {QStringLiteral("MOVIMENTOCREDITO"), QStringLiteral("Crédito Mês ")},
        {QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("Débito Mês ")},
        {QStringLiteral("SALDOFINAL"), QStringLiteral("Saldo Final Mês ")}};
    return titles.value(column) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Titles in the same-month analysis are the base name followed by the slot number, with no
// padding. For example, ("SALDOINICIAL", 2) gives "SALDOINICIAL2".
QString slotColumnTitle(const QString& column, int slot)
{
    return column + QString::number(slot);
}

// Month 14 gets a width of 100, and every other month gets 0, the same value that
// defaultColumnWidth gives.
int monthColumnWidth(int month)
{
    return month == 14 ? 100 : 0;
}

// Used as the column-width function of the same-month analysis, which passes no widths of its own.
int defaultColumnWidth(int)
{
    return 0;
}

// Used by the ledger, so every amount column of every month is formatted with thousands
// separators.
bool thousandsSeparatorsAlways(int)
{
    return true;
}

// Month 14 is shown without thousands separators in the current-account grid.
bool thousandsSeparatorsBeforeMonth14(int month)
{
    return month < 14;
}

// Used by the same-month analysis, so none of its amount columns gets the Formatted flag.
bool thousandsSeparatorsNever(int)
{
    return false;
}

// Rows with a finding red with the style's text colour, white on the black of a selected
// cell.
presentation::RowColours findingColours()
{
    using namespace presentation::colour;
    // The four colours appear in RowColours order. The second one is left as an invalid QColor.
    return {difference, QColor(), differenceSelected, Qt::white};
}

// This situation is shared by the ledger, current-account and same-month analyses. Its kDifference
// kind is also the value those three use as their inconsistency.
SituationKind difference()
{
    return {kDifference, findingColours(), QStringLiteral("registro(s) com diferença de saldo.")};
}

// Rows whose initial balance was never seen before silver.
SituationKind notFoundBefore()
{
    using namespace presentation::colour;
    // Only the ledger and current-account descriptions list this situation. The same-month
    // comparison has no earlier months to search.
    return {kNotFound,
            {notFound, Qt::black, selectedCell, Qt::black},
            QStringLiteral("registro(s) com saldo inicial diferente de 0 e não encontrado em "
                           "meses anteriores.")};
}

// The searches of the two monthly windows' filter panels.
using Match = presentation::Condition::Match;
using Compare = presentation::Filter::Compare;
using Blanks = presentation::Filter::Blanks;

// Shared by the ledger and current-account file fields. The same-month analysis uses its own
// "XML|*.XML" filter.
const QString kOpenFilter = QStringLiteral("*.xml|*.xml");
// Names and contents of the key columns widen to their texts as far as this: the months keep
// most of the grid.
constexpr int kWidestName = 360;

} // namespace

// Describes the ledger analysis. It reads COMPARACONTABIL and sums each month's amounts per
// entity, account and account name, so rows stored for the same keys collapse into one.
const AnalysisDescription& ledgerAnalysis()
{
    // The rule is static because the description keeps only its address. A local rule would leave
    // .rule dangling after the first return.
    static const ContinuityRule rule(ContinuityVariant::Ledger);
    // Designated initializers must appear in the declaration order of AnalysisDescription. A
    // member that is moved or added there has to be placed at the same position in all four
    // initializers.
    static const AnalysisDescription d{
        .name = QStringLiteral("ledger"),
        .table = QStringLiteral("COMPARACONTABIL"),
        .loadMode = intake::LoadMode::Ledger,
        .importKind = ImportKind::Month,
        .keys = {{QStringLiteral("ENTIDADE"), QStringLiteral("Entidade"), 45},
                 {QStringLiteral("CONTACONTABIL"), QStringLiteral("Conta Contábil"), 84},
                 {QStringLiteral("NOME_CONPLA"), QStringLiteral("Nome da Conta"), 200, false,
                  kWidestName}},
        .groupColumns = kMonthAmounts,
        .sumsGroups = true,
        .groupBy = QStringLiteral("ENTIDADE, CONTACONTABIL, NOME_CONPLA"),
        .ownRead = {},
        .groupColumnTitle = monthColumnTitle,
        .groupColumnWidth = monthColumnWidth,
        .groupUsesThousandsSeparators = thousandsSeparatorsAlways,
        .baseOrder = QStringLiteral("ENTIDADE;CONTACONTABIL"),
        .rule = &rule,
        .situations = {difference(), notFoundBefore()},
        .inconsistency = kDifference,
        .writtenKeys = {{QStringLiteral("ENTIDADE"), QStringLiteral("ENTIDADE")},
                        {QStringLiteral("CONTACONTABIL"), QStringLiteral("CONTACONTABIL")},
                        {QStringLiteral("NOME_CONPLA"), QStringLiteral("NOME_CONPLA")}},
        .pairedBy = {},
        .toolButton = QStringLiteral("RzToolButton1"),
        .toolCaption = QStringLiteral("Contas Contábeis"),
        .toolWidth = 135,
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Contábil"),
        .titleText = QStringLiteral("Analisador de Saldos do Arquivo Conta Contábil"),
        .fileLabel = QStringLiteral("Arquivo Conta Contábil"),
        .fileFilter = kOpenFilter,
        .showAllCaption = QStringLiteral("Mostrar todos"),
        .hintField = {},
        .sortOnTitleClick = true,
        .editableGrid = false,
        .tagField = {},
        .search = {{QStringLiteral("ENTIDADE"), Match::Equals},
                   {QStringLiteral("CONTACONTABIL"), Match::StartsWith},
                   {QStringLiteral("NOME_CONPLA"), Match::Contains, Compare::Upper}},
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML!!!"),
        .missingFileMessage = QStringLiteral("Arquivo do XML não encontrado - %1!"),
        .showAllOnImport = false,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Contábil?"),
        .commandSubject = QStringLiteral("Conta Contábil"),
        .importHelp = QStringLiteral("arquivos de Conta Contábil; o mês de cada arquivo "
                                     "substitui o mesmo mês já inserido"),
        .clearedData = QStringLiteral("Conta Contábil"),
        .report = ledgerReport,
        .sheetName = QStringLiteral("Contas Contábeis"),
    };
    // Every call returns the same object, so callers can compare descriptions by address, as
    // allAnalyses and analysisNamed do.
    return d;
}

// Describes the current-account analysis. CAMPOS is a hidden key: it is grouped and written, but
// it is not counted among the frozen columns. writtenKeys maps the result column NOME_COMPLA onto
// the stored column NOME_CONPLA.
const AnalysisDescription& currentAccountAnalysis()
{
    // The rule is static for the same reason as in the ledger: the description keeps its address.
    static const ContinuityRule rule(ContinuityVariant::CurrentAccount);
    static const AnalysisDescription d{
        .name = QStringLiteral("current"),
        .table = QStringLiteral("QUINTARELO"),
        .loadMode = intake::LoadMode::CurrentAccount,
        .importKind = ImportKind::Month,
        .keys = {{QStringLiteral("TAG"), QStringLiteral("Tag"), 100},
                 {QStringLiteral("CONTA"), QStringLiteral("Conta"), 70},
                 {QStringLiteral("NOME_COMPLA"), QStringLiteral("Nome da Conta"), 160, false,
                  kWidestName},
                 {QStringLiteral("CORRENTE"), QStringLiteral("Conteúdo da Tag"), 160, false,
                  kWidestName},
                 {QStringLiteral("CAMPOS"), {}, 0, true}},
        .groupColumns = kMonthAmounts,
        .sumsGroups = true,
        .groupBy = QStringLiteral("TAG,CONTA,NOME_COMPLA, CORRENTE, CAMPOS"),
        .ownRead = {},
        .groupColumnTitle = monthColumnTitle,
        .groupColumnWidth = monthColumnWidth,
        .groupUsesThousandsSeparators = thousandsSeparatorsBeforeMonth14,
        .baseOrder = QStringLiteral("TAG;CONTA;CORRENTE"),
        .rule = &rule,
        .situations = {difference(), notFoundBefore()},
        .inconsistency = kDifference,
        .writtenKeys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                        {QStringLiteral("NOME_COMPLA"), QStringLiteral("NOME_CONPLA")},
                        {QStringLiteral("CORRENTE"), QStringLiteral("CORRENTE")},
                        {QStringLiteral("CAMPOS"), QStringLiteral("CAMPOS")},
                        {QStringLiteral("TAG"), QStringLiteral("TAG")}},
        .pairedBy = {},
        .toolButton = QStringLiteral("RzToolButton2"),
        .toolCaption = QStringLiteral("Contas Correntes"),
        .toolWidth = 135,
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Corrente"),
        .titleText = QStringLiteral("Analisador de  Saldos do Arquivo Conta Corrente"),
        .fileLabel = QStringLiteral("Arquivo Conta Corrente"),
        .fileFilter = kOpenFilter,
        .showAllCaption = QStringLiteral("Mostrar todos"),
        .hintField = QStringLiteral("CAMPOS"),
        .sortOnTitleClick = true,
        .editableGrid = true,
        .tagField = QStringLiteral("TAG"),
        .search = {{QStringLiteral("TAG"), Match::StartsWith, Compare::Upper},
                   {QStringLiteral("CONTA"), Match::StartsWith},
                   {QStringLiteral("CORRENTE"), Match::Contains, Compare::AsIs, Blanks::Keep},
                   {QStringLiteral("NOME_COMPLA"), Match::Contains, Compare::Upper}},
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML Conta Corrente!!!"),
        .missingFileMessage = QStringLiteral("Arquivo XML não encontrado (%1)!"),
        .showAllOnImport = true,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Corrente?"),
        .commandSubject = QStringLiteral("Conta Corrente"),
        .importHelp = QStringLiteral("arquivos de Conta Corrente; o mês de cada arquivo "
                                     "substitui o mesmo mês já inserido"),
        .clearedData = QStringLiteral("Conta Corrente"),
        .report = currentAccountReport,
        .sheetName = QStringLiteral("Contas Correntes"),
    };
    return d;
}

// Describes the same-month analysis, which compares two files placed in slots. Nothing is summed,
// so readQuery selects the slot columns as they are. pairedBy names the three keys on which the
// rows of the two slots are matched.
const AnalysisDescription& sameMonthAnalysis()
{
    static const SameMonthRule rule;
    static const AnalysisDescription d{
        .name = QStringLiteral("pair"),
        .table = QStringLiteral("CORRENTEMES"),
        .loadMode = intake::LoadMode::CurrentAccount,
        .importKind = ImportKind::Slot,
        .keys = {{QStringLiteral("TAG"), {}, 100},
                 {QStringLiteral("CONTA"), {}, 70},
                 {QStringLiteral("NOME_COMPLA"), {}, 160, false, kWidestName},
                 {QStringLiteral("CORRENTE"), {}, 160, false, kWidestName},
                 {QStringLiteral("CAMPOS"), {}, 0, true}},
        .groupColumns =
            [] {
                // This lambda is invoked immediately. It takes every balance column name, in the
                // order balanceColumns returns them, as the bases of the slot columns.
                QStringList all;
                for (const data::ColumnDef& c : data::balanceColumns())
                    all << c.name;
                return all;
            }(),
        .sumsGroups = false,
        .groupBy = {},
        .ownRead = {},
        .groupColumnTitle = slotColumnTitle,
        .groupColumnWidth = defaultColumnWidth,
        .groupUsesThousandsSeparators = thousandsSeparatorsNever,
        .baseOrder = QStringLiteral("TAG;CONTA;CORRENTE"),
        .rule = &rule,
        .situations = {difference()},
        .inconsistency = kDifference,
        .writtenKeys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                        {QStringLiteral("NOME_COMPLA"), QStringLiteral("NOME_CONPLA")},
                        {QStringLiteral("CORRENTE"), QStringLiteral("CORRENTE")},
                        {QStringLiteral("CAMPOS"), QStringLiteral("CAMPOS")},
                        {QStringLiteral("TAG"), QStringLiteral("TAG")}},
        .pairedBy = {QStringLiteral("TAG"), QStringLiteral("CONTA"), QStringLiteral("CORRENTE")},
        .toolButton = QStringLiteral("RzToolButton3"),
        .toolCaption = QStringLiteral("Contas Correntes (Mesmo Mês)"),
        .toolWidth = 135,
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Corrente"),
        .titleText = QStringLiteral("Comparar 2 xmls de contas correntes"),
        .fileLabel = QStringLiteral("Arquivo Conta Corrente"),
        .fileFilter = QStringLiteral("XML|*.XML"),
        .showAllCaption = QStringLiteral("Mostrar Todos"),
        .hintField = QStringLiteral("CAMPOS"),
        .sortOnTitleClick = false,
        .editableGrid = false,
        .tagField = {},
        .search = {},
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML Conta Corrente!!!"),
        .missingFileMessage = QStringLiteral("Arquivo XML não encontrado (%1)!"),
        .showAllOnImport = true,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Corrente?"),
        .commandSubject = QStringLiteral("dois arquivos de Conta Corrente do mesmo mês"),
        .importHelp = QStringLiteral("um arquivo de Conta Corrente no \"ARQUIVO 01\" (--slot 1) "
                                     "ou no \"ARQUIVO 02\" (--slot 2) da comparação do mesmo mês"),
        .clearedData = QStringLiteral("comparação de Conta Corrente do mesmo mês"),
        .report = sameMonthReport,
        .sheetName = QStringLiteral("Contas Correntes (Mesmo Mês)"),
    };
    return d;
}

const AnalysisDescription& balanceCheckAnalysis()
{
    using presentation::FieldKind;
    // Holds the texts "1" to "14", built once, which are the choices offered for the MES search.
    static const QStringList months = [] {
        QStringList list;
        for (int month = 1; month <= 14; ++month)
            list << QString::number(month);
        return list;
    }();
    // Describes the balance check. Its empty table sends fields() and readQuery() down their
    // table-less branches, and groups() returns 0 for it. Both its null rule and its null group
    // functions stay unused because of that early branch.
    static const AnalysisDescription d{
        .name = QStringLiteral("check"),
        .table = {},
        .loadMode = intake::LoadMode::None,
        .importKind = ImportKind::None,
        .keys = {{QStringLiteral("MES"), QStringLiteral("Mês"), 35, false, 0, FieldKind::Integer},
                 {QStringLiteral("ENTIDADE"), QStringLiteral("Entidade"), 55, false, 0,
                  FieldKind::Integer},
                 {QStringLiteral("CONTA"), QStringLiteral("Conta Contábil"), 84, false, 0,
                  FieldKind::Text, 20},
                 {QStringLiteral("NOME_CONTA"), QStringLiteral("Nome da Conta"), 170, false,
                  kWidestName, FieldKind::Text, 90},
                 {QStringLiteral("TAG"), QStringLiteral("Tag"), 95, false, 0, FieldKind::Text, 60},
                 {QStringLiteral("CORRENTE"), QStringLiteral("Conteúdo da Tag"), 110, false,
                  kWidestName, FieldKind::Text, 200},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Verificação"), 70, false, 0,
                  FieldKind::Text, 2},
                 {QStringLiteral("ESPERADO"), QStringLiteral("Esperado"), 105, false, 0,
                  FieldKind::Amount},
                 {QStringLiteral("ENCONTRADO"), QStringLiteral("Encontrado"), 105, false, 0,
                  FieldKind::Amount},
                 {QStringLiteral("DIFERENCA"), QStringLiteral("Diferença"), 105, false, 0,
                  FieldKind::Amount},
                 {QStringLiteral("DESCSITUACAO"), QStringLiteral("Descrição"), 400, false, 0,
                  FieldKind::Text, 200}},
        .groupColumns = {},
        .sumsGroups = false,
        .groupBy = {},
        .ownRead = balanceCheckRead(),
        .groupColumnTitle = nullptr,
        .groupColumnWidth = nullptr,
        .groupUsesThousandsSeparators = nullptr,
        .baseOrder = QStringLiteral("MES;ENTIDADE;CONTA;TAG;CORRENTE;SITUACAO;DESCSITUACAO"),
        .rule = nullptr,
        .situations = {{kMovement, findingColours(),
                        QStringLiteral("movimento(s) que não conferem")},
                       {kTrialBalance, findingColours(),
                        QStringLiteral("total(is) do balancete que não fecham")},
                       {kCurrentAccounts, findingColours(),
                        QStringLiteral("soma(s) de contas correntes diferentes da conta contábil")},
                       {kInverted,
                        {presentation::colour::warning, Qt::black,
                         presentation::colour::selectedCell, Qt::black},
                        QStringLiteral("saldo(s) invertido(s)")}},
        .inconsistency = {},
        .writtenKeys = {},
        .pairedBy = {},
        .toolButton = QStringLiteral("BtnConferencia"),
        .toolCaption = QStringLiteral("Conferência do Balancete"),
        .toolWidth = 135,
        .caption = QStringLiteral("Conferência do Balancete"),
        .titleText = QStringLiteral("Conferência do Balancete"),
        .fileLabel = {},
        .fileFilter = {},
        .showAllCaption = {},
        .hintField = {},
        .sortOnTitleClick = true,
        .editableGrid = false,
        .tagField = {},
        .search = {{QStringLiteral("MES"), Match::Equals, Compare::AsIs, Blanks::Trim, months,
                    QStringLiteral("--month"), QStringLiteral("N"),
                    QStringLiteral("apenas os achados do mês N (1 a 14), como o filtro \"Mês\" "
                                   "da janela")},
                   {QStringLiteral("SITUACAO"),
                    Match::Equals,
                    Compare::AsIs,
                    Blanks::Trim,
                    {kMovement, kTrialBalance, kCurrentAccounts, kInverted}}},
        .emptyPathMessage = {},
        .missingFileMessage = {},
        .showAllOnImport = false,
        .clearQuestion = {},
        .commandSubject = QStringLiteral("conferência dos meses inseridos de Conta Contábil e "
                                         "Conta Corrente: movimentos, balancete, contas correntes "
                                         "e saldos invertidos"),
        .importHelp = {},
        .clearedData = {},
        .report = balanceCheckReport,
        .sheetName = QStringLiteral("Conferência do Balancete"),
    };
    return d;
}

// Builds one filter condition per search piece, in the order the pieces are listed. A field
// missing from texts contributes an empty text. Equals passes only the field and the text, so any
// compare or blanks setting on such a piece has no effect here.
presentation::Filter AnalysisDescription::searchFilter(const QHash<QString, QString>& texts) const
{
    presentation::Filter filter;
    for (const SearchPiece& piece : search) {
        const QString text = texts.value(piece.field);
        switch (piece.match) {
        case Match::Equals:
            filter.equals(piece.field, text);
            break;
        case Match::StartsWith:
            filter.startsWith(piece.field, text, piece.compare);
            break;
        case Match::Contains:
            filter.contains(piece.field, text, piece.compare, piece.blanks);
            break;
        }
    }
    return filter;
}

// Lowercases the table name after "delete from". For example, the ledger gives "delete from
// comparacontabil".
QString AnalysisDescription::clearStatement() const
{
    return QStringLiteral("delete from ") + table.toLower();
}

// The list follows the order of the tool buttons. It is built once, and building it first
// constructs each of the four descriptions.
const QList<const AnalysisDescription*>& allAnalyses()
{
    static const QList<const AnalysisDescription*> all{&ledgerAnalysis(), &currentAccountAnalysis(),
                                                       &sameMonthAnalysis(),
                                                       &balanceCheckAnalysis()};
    return all;
}

// Compares names exactly and returns the first match, or nullptr when no analysis has that name.
const AnalysisDescription* analysisNamed(const QString& name)
{
    for (const AnalysisDescription* d : allAnalyses())
        if (d->name == name)
            return d;
    return nullptr;
}

// Without a table, every key becomes a field of its own kind: Integer, Amount with the Formatted
// flag, or otherwise text of the key's length. With a table, each key takes its kind and length
// from the table definition, is marked Required when that column is not null, and is marked Hidden
// when the key is hidden. After that come groups × groupColumns fields, each named base plus group
// number. For example, SALDOINICIAL1 through SALDOFINAL1 are followed by SALDOINICIAL2 and so on.
QList<presentation::Field> AnalysisDescription::fields() const
{
    QList<Field> out;
    if (table.isEmpty()) {
        for (const ResultColumn& key : keys) {
            Field f = key.kind == presentation::FieldKind::Integer ? Field::integer(key.column)
                      : key.kind == presentation::FieldKind::Amount
                          ? Field::amount(key.column, Field::Formatted)
                          : Field::text(key.column, key.length);
            f.label = key.title;
            out << f;
        }
        return out;
    }
    const data::TableDef& def = data::tableDef(table);
    for (const ResultColumn& key : keys) {
        const data::ColumnDef& c = def.column(key.column);
        const int flags = (c.notNull ? Field::Required : 0) | (key.hidden ? Field::Hidden : 0);
        Field f = c.kind == data::ColumnKind::Integer ? Field::integer(c.name, flags)
                                                      : Field::text(c.name, c.length, flags);
        f.label = key.title;
        out << f;
    }
    for (int group = 1; group <= def.groups; ++group) {
        for (const QString& base : groupColumns) {
            const QString name = base + QString::number(group);
            // A base that is not found among the balance columns leaves f default-constructed,
            // although it still gets a label.
            Field f;
            for (const data::ColumnDef& c : data::balanceColumns())
                if (c.name == base)
                    f = c.kind == data::ColumnKind::Amount
                            ? Field::amount(
                                  name, groupUsesThousandsSeparators(group) ? Field::Formatted : 0)
                            : Field::text(name, c.length);
            f.label = groupColumnTitle(base, group);
            out << f;
        }
    }
    // The rule's own fields come last. The table-less branch has already returned before this
    // line, so the balance check's null rule is never dereferenced.
    return out << rule->fields();
}

// The order clause comes from baseOrder with ';' replaced by ','. For example,
// "ENTIDADE;CONTACONTABIL" becomes " ORDER BY ENTIDADE,CONTACONTABIL ASCENDING". A table-less
// description wraps its own read as a subquery.
QString AnalysisDescription::readQuery() const
{
    const QString order = QStringLiteral(" ORDER BY ") + QString(baseOrder).replace(u';', u',') +
                          QStringLiteral(" ASCENDING");
    if (table.isEmpty())
        return QStringLiteral("SELECT * FROM (") + ownRead + u')' + order;
    QStringList items;
    for (const ResultColumn& key : keys)
        items << key.column;
    for (int group = 1; group <= groups(); ++group)
        for (const QString& base : groupColumns) {
            const QString name = base + QString::number(group);
            // When groups are summed, each column is aliased to its own name, as in
            // "SUM(SALDOINICIAL1) AS SALDOINICIAL1". This lets the result keep the same field
            // names that fields() declares.
            items << (sumsGroups ? QStringLiteral("SUM(%1) AS %1").arg(name) : name);
        }
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + table;
    // GROUP BY is added only for summed descriptions. groupBy must then list every key column,
    // because the keys are selected without aggregation.
    if (sumsGroups)
        sql += QStringLiteral(" GROUP BY ") + groupBy;
    return sql + order;
}

// Returns the group count of the table definition, or 0 when there is no table.
int AnalysisDescription::groups() const
{
    return table.isEmpty() ? 0 : data::tableDef(table).groups;
}

// Counts the keys that are not hidden. The current account has five keys with CAMPOS hidden, which
// gives 4. The ledger gives 3.
int AnalysisDescription::frozenColumns() const
{
    // Without balance groups every column fits beside the others: none is held in view.
    if (groups() == 0)
        return 0;
    int shown = 0;
    for (const ResultColumn& key : keys)
        shown += key.hidden ? 0 : 1;
    return shown;
}

} // namespace analysis
