#pragma once

#include "analysis/AnalysisWindow.h"

namespace analysis {

// "Analisador de Saldos do Arquivo Conta Contábil": imports one month of ledger balances at a
// time and shows every stored month side by side, marked by the continuity rule; its filter
// panel searches by entity, account and account name.
class TFrmContabil : public AnalysisWindow {
    Q_OBJECT
public:
    TFrmContabil(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent = nullptr);

    QLineEdit* EdtEntidade;
    QLineEdit* EdtConta;
    QLineEdit* EdtNome;
    QPushButton* BTNFILTRAR;

    void BTNFILTRARClick();
};

} // namespace analysis
