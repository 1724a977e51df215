#pragma once

#include "analysis/AnalysisWindow.h"

class QComboBox;

namespace analysis {

// "Conferência do Balancete": the stored ledger and current-account months checked record by
// record, month by month and account by account; one row per finding. No import of its own:
// it reads what the other windows stored. Its filter panel narrows the findings to a month
// and a kind as soon as one is chosen, and a line counts the findings shown by kind.
class TFrmConferencia : public AnalysisWindow {
    Q_OBJECT
public:
    TFrmConferencia(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent = nullptr);

    QComboBox* CbMes;
    QComboBox* CbVerificacao;
    QLabel* LblResumo;

    void filterChanged();

private:
    void showCounts();
};

} // namespace analysis
