#include "analysis/AnalysisDescription.h"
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

QString monthTitle(const QString& column, int month)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("SALDOINICIAL"), QStringLiteral("Saldo Inicial Mês ")},
        {QStringLiteral("MOVIMENTOCREDITO"), QStringLiteral("Crédito Mês ")},
        {QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("Débito Mês ")},
        {QStringLiteral("SALDOFINAL"), QStringLiteral("Saldo Final Mês ")}};
    return titles.value(column) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString slotTitle(const QString& column, int slot)
{
    return column + QString::number(slot);
}

int month14Wide(int month)
{
    return month == 14 ? 100 : 0;
}

int defaultWidth(int)
{
    return 0;
}

bool alwaysGrouped(int)
{
    return true;
}

// Month 14 is shown without thousands separators in the current-account grid.
bool groupedBefore14(int month)
{
    return month < 14;
}

bool neverGrouped(int)
{
    return false;
}

// "DF" rows red with the style's text colour, white on the black of a selected cell; "NE"
// rows silver.
QList<presentation::RowRule> findingColours()
{
    using namespace presentation::colour;
    return {{QStringLiteral("DF"), {difference, QColor(), differenceSelected, Qt::white}},
            {QStringLiteral("NE"), {notFound, Qt::black, selectedCell, Qt::black}}};
}

const QString kOpenFilter = QStringLiteral("*.xml|*.xml");
// Names and contents of the key columns widen to their texts as far as this: the months keep
// most of the grid.
constexpr int kWidestName = 360;

} // namespace

const AnalysisDescription& ledgerAnalysis()
{
    static const ContinuityRule rule(ContinuityVariant::Ledger);
    static const AnalysisDescription d{
        .name = QStringLiteral("ledger"),
        .table = QStringLiteral("COMPARACONTABIL"),
        .loadMode = intake::LedgerMode,
        .importKind = ImportKind::Month,
        .keys = {{QStringLiteral("ENTIDADE"), QStringLiteral("Entidade"), 45},
                 {QStringLiteral("CONTACONTABIL"), QStringLiteral("Conta Contábil"), 84},
                 {QStringLiteral("NOME_CONPLA"), QStringLiteral("Nome da Conta"), 200, false,
                  kWidestName}},
        .groupColumns = kMonthAmounts,
        .sumsGroups = true,
        .groupBy = QStringLiteral("ENTIDADE, CONTACONTABIL, NOME_CONPLA"),
        .groupTitle = monthTitle,
        .groupWidth = month14Wide,
        .groupGrouping = alwaysGrouped,
        .baseOrder = QStringLiteral("ENTIDADE;CONTACONTABIL"),
        .rule = rule,
        .writtenKeys = {{QStringLiteral("ENTIDADE"), QStringLiteral("ENTIDADE")},
                        {QStringLiteral("CONTACONTABIL"), QStringLiteral("CONTACONTABIL")},
                        {QStringLiteral("NOME_CONPLA"), QStringLiteral("NOME_CONPLA")}},
        .pairedBy = {},
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Contábil"),
        .titleText = QStringLiteral("Analisador de Saldos do Arquivo Conta Contábil"),
        .fileLabel = QStringLiteral("Arquivo Conta Contábil"),
        .fileFilter = kOpenFilter,
        .showAllCaption = QStringLiteral("Mostrar todos"),
        .hintField = {},
        .sortOnTitleClick = true,
        .editableGrid = false,
        .tagField = {},
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML!!!"),
        .missingFileMessage = QStringLiteral("Arquivo do XML não encontrado - %1!"),
        .showAllOnImport = false,
        .countsNotFound = true,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Contábil?"),
        .clearStatement = QStringLiteral("delete from comparacontabil"),
        .rowColours = findingColours(),
        .report = ledgerReport,
        .sheetName = QStringLiteral("Contas Contábeis"),
    };
    return d;
}

const AnalysisDescription& currentAccountAnalysis()
{
    static const ContinuityRule rule(ContinuityVariant::CurrentAccount);
    static const AnalysisDescription d{
        .name = QStringLiteral("current"),
        .table = QStringLiteral("QUINTARELO"),
        .loadMode = intake::CurrentAccountMode,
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
        .groupTitle = monthTitle,
        .groupWidth = month14Wide,
        .groupGrouping = groupedBefore14,
        .baseOrder = QStringLiteral("TAG;CONTA;CORRENTE"),
        .rule = rule,
        .writtenKeys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                        {QStringLiteral("NOME_COMPLA"), QStringLiteral("NOME_CONPLA")},
                        {QStringLiteral("CORRENTE"), QStringLiteral("CORRENTE")},
                        {QStringLiteral("CAMPOS"), QStringLiteral("CAMPOS")},
                        {QStringLiteral("TAG"), QStringLiteral("TAG")}},
        .pairedBy = {},
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Corrente"),
        .titleText = QStringLiteral("Analisador de  Saldos do Arquivo Conta Corrente"),
        .fileLabel = QStringLiteral("Arquivo Conta Corrente"),
        .fileFilter = kOpenFilter,
        .showAllCaption = QStringLiteral("Mostrar todos"),
        .hintField = QStringLiteral("CAMPOS"),
        .sortOnTitleClick = true,
        .editableGrid = true,
        .tagField = QStringLiteral("TAG"),
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML Conta Corrente!!!"),
        .missingFileMessage = QStringLiteral("Arquivo XML não encontrado (%1)!"),
        .showAllOnImport = true,
        .countsNotFound = true,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Corrente?"),
        .clearStatement = QStringLiteral("delete from quintarelo"),
        .rowColours = findingColours(),
        .report = currentAccountReport,
        .sheetName = QStringLiteral("Contas Correntes"),
    };
    return d;
}

const AnalysisDescription& sameMonthAnalysis()
{
    static const SameMonthRule rule;
    static const AnalysisDescription d{
        .name = QStringLiteral("pair"),
        .table = QStringLiteral("CORRENTEMES"),
        .loadMode = intake::CurrentAccountMode,
        .importKind = ImportKind::Slot,
        .keys = {{QStringLiteral("TAG"), {}, 100},
                 {QStringLiteral("CONTA"), {}, 70},
                 {QStringLiteral("NOME_COMPLA"), {}, 160, false, kWidestName},
                 {QStringLiteral("CORRENTE"), {}, 160, false, kWidestName},
                 {QStringLiteral("CAMPOS"), {}, 0, true}},
        .groupColumns =
            [] {
                QStringList all;
                for (const data::ColumnDef& c : data::balanceColumns())
                    all << c.name;
                return all;
            }(),
        .sumsGroups = false,
        .groupBy = {},
        .groupTitle = slotTitle,
        .groupWidth = defaultWidth,
        .groupGrouping = neverGrouped,
        .baseOrder = QStringLiteral("TAG;CONTA;CORRENTE"),
        .rule = rule,
        .writtenKeys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                        {QStringLiteral("NOME_COMPLA"), QStringLiteral("NOME_CONPLA")},
                        {QStringLiteral("CORRENTE"), QStringLiteral("CORRENTE")},
                        {QStringLiteral("CAMPOS"), QStringLiteral("CAMPOS")},
                        {QStringLiteral("TAG"), QStringLiteral("TAG")}},
        .pairedBy = {QStringLiteral("TAG"), QStringLiteral("CONTA"), QStringLiteral("CORRENTE")},
        .caption = QStringLiteral("Analisador de Saldos do Arquivo Conta Corrente"),
        .titleText = QStringLiteral("Comparar 2 xmls de contas correntes"),
        .fileLabel = QStringLiteral("Arquivo Conta Corrente"),
        .fileFilter = QStringLiteral("XML|*.XML"),
        .showAllCaption = QStringLiteral("Mostrar Todos"),
        .hintField = QStringLiteral("CAMPOS"),
        .sortOnTitleClick = false,
        .editableGrid = false,
        .tagField = {},
        .emptyPathMessage = QStringLiteral("Informe o Arquivo XML Conta Corrente!!!"),
        .missingFileMessage = QStringLiteral("Arquivo XML não encontrado (%1)!"),
        .showAllOnImport = true,
        .countsNotFound = false,
        .clearQuestion =
            QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Corrente?"),
        .clearStatement = QStringLiteral("delete from correntemes"),
        .rowColours = findingColours(),
        .report = sameMonthReport,
        .sheetName = QStringLiteral("Contas Correntes (Mesmo Mês)"),
    };
    return d;
}

const QList<const AnalysisDescription*>& allAnalyses()
{
    static const QList<const AnalysisDescription*> all{&ledgerAnalysis(), &currentAccountAnalysis(),
                                                       &sameMonthAnalysis()};
    return all;
}

const AnalysisDescription* analysisNamed(const QString& name)
{
    for (const AnalysisDescription* d : allAnalyses())
        if (d->name == name)
            return d;
    return nullptr;
}

QList<presentation::Field> AnalysisDescription::fields() const
{
    const data::TableDef& def = data::tableDef(table);
    QList<Field> out;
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
            Field f;
            for (const data::ColumnDef& c : data::balanceColumns())
                if (c.name == base)
                    f = c.kind == data::ColumnKind::Amount
                            ? Field::amount(name, groupGrouping(group) ? Field::Formatted : 0)
                            : Field::text(name, c.length);
            f.label = groupTitle(base, group);
            out << f;
        }
    }
    return out << rule.fields();
}

QString AnalysisDescription::readQuery() const
{
    QStringList items;
    for (const ResultColumn& key : keys)
        items << key.column;
    for (int group = 1; group <= data::tableDef(table).groups; ++group)
        for (const QString& base : groupColumns) {
            const QString name = base + QString::number(group);
            items << (sumsGroups ? QStringLiteral("SUM(%1) AS %1").arg(name) : name);
        }
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + table;
    if (sumsGroups)
        sql += QStringLiteral(" GROUP BY ") + groupBy;
    return sql + QStringLiteral(" ORDER BY ") + QString(baseOrder).replace(u';', u',') +
           QStringLiteral(" ASCENDING");
}

QString AnalysisDescription::tagListQuery() const
{
    return QStringLiteral("select distinct %1 from %2 order by %1 ")
        .arg(tagField.toLower(), table.toLower());
}

int AnalysisDescription::frozenColumns() const
{
    int shown = 0;
    for (const ResultColumn& key : keys)
        shown += key.hidden ? 0 : 1;
    return shown;
}

} // namespace analysis
