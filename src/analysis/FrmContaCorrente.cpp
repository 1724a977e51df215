/*
 * Builds the current-account window's filter panel: a tag list, an account edit of up to 11 digits
 * and two upper-casing edits. Filtering runs only when the Filtrar button is clicked, or when
 * Enter is pressed in any of the four controls. The tag list starts empty and is refilled from the
 * analysis each time it reopens.
 */
#include "analysis/FrmContaCorrente.h"

#include "analysis/FilterPanel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace analysis {

TFrmContaCorrente::TFrmContaCorrente(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent)
    : AnalysisWindow(currentAccountAnalysis(), dm, intake, parent)
{
    setObjectName(QStringLiteral("FrmContaCorrente"));

    // No heading is passed, so this row has no "Filtros:" label.
    QBoxLayout* filters = filterpanel::row(this);
    cbtag = new QComboBox(this);
    cbtag->setObjectName(QStringLiteral("cbtag"));
    cbtag->setEditable(false);
    cbtag->setMinimumWidth(150);
    EdtConta = filterpanel::digitsEdit(this, 11, 110);
    EdtNome = filterpanel::upperCaseEdit(this, 90);
    EdtTag = filterpanel::upperCaseEdit(this, 90);
    BTNFILTRAR = new QPushButton(QStringLiteral("Filtrar"), this);
    BTNFILTRAR->setCursor(Qt::PointingHandCursor);
    filters->addWidget(new QLabel(QStringLiteral("Tag."), this));
    filters->addWidget(cbtag);
    filters->addWidget(new QLabel(QStringLiteral("Conta"), this));
    filters->addWidget(EdtConta);
    filters->addWidget(new QLabel(QStringLiteral("Nome da Conta"), this));
    filters->addWidget(EdtNome, 1);
    filters->addWidget(new QLabel(QStringLiteral("Conteúdo da Tag"), this));
    filters->addWidget(EdtTag, 1);
    filters->addWidget(BTNFILTRAR);
    addAboveGrid(filters);

    guardedConnect(BTNFILTRAR, &QPushButton::clicked, &TFrmContaCorrente::BTNFILTRARClick);
    // Enter in any of the four controls acts as a click on Filtrar.
    for (QWidget* control : std::initializer_list<QWidget*>{cbtag, EdtConta, EdtNome, EdtTag})
        clickOnEnter(control, BTNFILTRAR);
    connect(&analysis(), &Analysis::reopened, this, &TFrmContaCorrente::CdsComparaAfterOpen);
}

void TFrmContaCorrente::CdsComparaAfterOpen()
{
    // Clearing first keeps tags from piling up across reopenings.
    cbtag->clear();
    cbtag->addItems(analysis().tags());
}

void TFrmContaCorrente::BTNFILTRARClick()
{
    // The "Conteúdo da Tag" edit feeds the CORRENTE field, not TAG; TAG takes the chosen list
    // entry.
    applySearch(
        analysis().description().searchFilter({{QStringLiteral("TAG"), cbtag->currentText()},
                                               {QStringLiteral("CONTA"), EdtConta->text()},
                                               {QStringLiteral("CORRENTE"), EdtTag->text()},
                                               {QStringLiteral("NOME_COMPLA"), EdtNome->text()}}));
}

} // namespace analysis
