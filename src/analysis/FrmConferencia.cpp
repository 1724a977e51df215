/*
 * Builds the balance-check window's filter panel: two choice lists, for month and finding code,
 * and a summary label. Any change of choice narrows the grid at once through the analysis
 * description's search filter. The summary is recounted whenever the view's rows are reset,
 * rearranged, inserted or removed.
 */
#include "analysis/FrmConferencia.h"

#include "analysis/FilterPanel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace analysis {

namespace {

// A list of the piece's choices after an empty first entry, which stands for all of them.
QComboBox* choiceList(QWidget* window, const QString& field)
{
    auto* list = new QComboBox(window);
    list->setEditable(false);
    // The empty first entry is the list's default, and its empty text is what filterChanged passes
    // for "all".
    list->addItem(QString());
    // Every search piece with a matching field adds its choices, so several such pieces would be
    // concatenated into one list.
    for (const SearchPiece& piece : balanceCheckAnalysis().search)
        if (piece.field == field)
            list->addItems(piece.choices);
    return list;
}

} // namespace

TFrmConferencia::TFrmConferencia(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent)
    : AnalysisWindow(balanceCheckAnalysis(), dm, intake, parent)
{
    setObjectName(QStringLiteral("FrmConferencia"));

    QBoxLayout* filters = filterpanel::row(this, QStringLiteral("Filtros:"));
    CbMes = choiceList(this, QStringLiteral("MES"));
    CbMes->setObjectName(QStringLiteral("CbMes"));
    CbMes->setMinimumWidth(55);
    CbVerificacao = choiceList(this, QStringLiteral("SITUACAO"));
    CbVerificacao->setObjectName(QStringLiteral("CbVerificacao"));
    CbVerificacao->setMinimumWidth(60);
    LblResumo = new QLabel(this);
    LblResumo->setObjectName(QStringLiteral("LblResumo"));
    filters->addWidget(new QLabel(QStringLiteral("Mês"), this));
    filters->addWidget(CbMes);
    filters->addWidget(new QLabel(QStringLiteral("Verificação"), this));
    filters->addWidget(CbVerificacao);
    filters->addSpacing(16);
    filters->addWidget(LblResumo, 1);
    addAboveGrid(filters);

    // Both lists run filterChanged on any index change, so no button is needed to apply a choice.
    for (QComboBox* list : {CbMes, CbVerificacao})
        guardedConnect(list, &QComboBox::currentIndexChanged, &TFrmConferencia::filterChanged);
    const presentation::ResultView& view = analysis().view();
    // All four signals are needed to keep the counts in step with every way the view's rows can
    // change.
    connect(&view, &QAbstractItemModel::modelReset, this, &TFrmConferencia::showCounts);
    connect(&view, &QAbstractItemModel::layoutChanged, this, &TFrmConferencia::showCounts);
    connect(&view, &QAbstractItemModel::rowsInserted, this, &TFrmConferencia::showCounts);
    connect(&view, &QAbstractItemModel::rowsRemoved, this, &TFrmConferencia::showCounts);
}

void TFrmConferencia::filterChanged()
{
    applySearch(analysis().description().searchFilter(
        {{QStringLiteral("MES"), CbMes->currentText()},
         {QStringLiteral("SITUACAO"), CbVerificacao->currentText()}}));
}

// The findings the grid shows, by kind: "MV: 3 movimento(s) que não conferem; ...".
void TFrmConferencia::showCounts()
{
    const presentation::ResultView& view = analysis().view();
    QHash<QString, int> counts;
    // Counts the rows the view currently holds, so the summary follows the active filter.
    for (int row = 0; row < view.rowCount(); ++row)
        ++counts[view.value(row, QStringLiteral("SITUACAO")).toString()];
    QStringList parts;
    // Every kind in the description is listed, in its order, even with zero rows, because
    // counts.value yields 0 for an absent code; codes not in the list are never shown.
    for (const SituationKind& kind : analysis().description().situations)
        parts << QStringLiteral("%1: %2 %3")
                     .arg(kind.code)
                     .arg(counts.value(kind.code))
                     .arg(kind.counted);
    LblResumo->setText(parts.join(QStringLiteral(";  ")));
}

} // namespace analysis
