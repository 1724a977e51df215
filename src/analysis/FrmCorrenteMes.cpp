/*
 * Sets up the same-month comparison window: an explanatory label under the title, and a file-type
 * choice in the file panel that picks which import slot is used. Its description is moved above
 * the grid.
 */
#include "analysis/FrmCorrenteMes.h"

#include <QComboBox>
#include <QLabel>

namespace analysis {

TFrmCorrenteMes::TFrmCorrenteMes(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent)
    : AnalysisWindow(sameMonthAnalysis(), dm, intake, parent)
{
    setObjectName(QStringLiteral("FrmCorrenteMes"));

    auto* explanation = new QLabel(
        QStringLiteral("Objetivo desse aplicativo é comparar dois xmls do mesmo tipo e mês, um "
                       "XML que já foi enviado ao TCE e outro XML gerado atualmente, e verificar "
                       "\nse ocorreram mudanças, e apontar essas mudanças para que o usuário "
                       "possa corrigi-las."),
        this);
    explanation->setContentsMargins(8, 2, 8, 2);
    addUnderTitle(explanation);

    addToFilePanel(new QLabel(QStringLiteral("Tipo de Arquivo"), this));
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->addItems({QStringLiteral("ARQUIVO 01"), QStringLiteral("ARQUIVO 02")});
    // Starting at index 0 means importSlot returns 1 until the user picks otherwise.
    CbTipo->setCurrentIndex(0);
    addToFilePanel(CbTipo);

    moveDescriptionAboveGrid();
}

// Maps the list position to a slot number: "ARQUIVO 01" gives 1 and "ARQUIVO 02" gives 2.
int TFrmCorrenteMes::importSlot() const
{
    return CbTipo->currentIndex() + 1;
}

} // namespace analysis
