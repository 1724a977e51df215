/*
 * Builds the ledger window's filter panel: an entity edit, an account edit and an account-name
 * edit. Pressing Filtrar, or Enter in any of the three edits, applies them together as one search
 * on ENTIDADE, CONTACONTABIL and NOME_CONPLA.
 */
#include "analysis/FrmContabil.h"

#include "analysis/FilterPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace analysis {

TFrmContabil::TFrmContabil(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent)
    : AnalysisWindow(ledgerAnalysis(), dm, intake, parent)
{
    setObjectName(QStringLiteral("FrmContabil"));

    QBoxLayout* filters = filterpanel::row(this, QStringLiteral("Filtros:"));
    // A maxLength of 0 leaves the entity digits unlimited, while the account takes at most 11.
    EdtEntidade = filterpanel::digitsEdit(this, 0, 70);
    EdtConta = filterpanel::digitsEdit(this, 11, 110);
    EdtNome = filterpanel::upperCaseEdit(this, 90);
    BTNFILTRAR = new QPushButton(QStringLiteral("Filtrar"), this);
    BTNFILTRAR->setCursor(Qt::PointingHandCursor);
    filters->addWidget(new QLabel(QStringLiteral("Entid."), this));
    filters->addWidget(EdtEntidade);
    filters->addWidget(new QLabel(QStringLiteral("Conta"), this));
    filters->addWidget(EdtConta);
    filters->addWidget(new QLabel(QStringLiteral("Nome da Conta"), this));
    filters->addWidget(EdtNome, 1);
    filters->addWidget(BTNFILTRAR);
    addAboveGrid(filters);

    guardedConnect(BTNFILTRAR, &QPushButton::clicked, &TFrmContabil::BTNFILTRARClick);
    for (QLineEdit* edit : {EdtEntidade, EdtConta, EdtNome})
        clickOnEnter(edit, BTNFILTRAR);
}

void TFrmContabil::BTNFILTRARClick()
{
    // All three texts are sent at each click, so clearing an edit and filtering again drops that
    // condition only as far as searchFilter treats an empty text.
    applySearch(
        analysis().description().searchFilter({{QStringLiteral("ENTIDADE"), EdtEntidade->text()},
                                               {QStringLiteral("CONTACONTABIL"), EdtConta->text()},
                                               {QStringLiteral("NOME_CONPLA"), EdtNome->text()}}));
}

} // namespace analysis
