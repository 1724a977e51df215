#pragma once

#include "analysis/AnalysisWindow.h"

class QComboBox;

namespace analysis {

// "Analisador de Saldos do Arquivo Conta Corrente": imports one month of current-account
// balances at a time and shows every stored month side by side, marked by the continuity
// rule; its filter panel searches by tag, account, content of the tag and account name. Typed
// cells change the loaded row only.
class TFrmContaCorrente : public AnalysisWindow {
    Q_OBJECT
public:
    TFrmContaCorrente(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent = nullptr);

    QComboBox* cbtag;
    QLineEdit* EdtConta;
    QLineEdit* EdtNome;
    QLineEdit* EdtTag;
    QPushButton* BTNFILTRAR;

    void BTNFILTRARClick();

private:
    // Each read of the stored rows lists the stored tags anew.
    void CdsComparaAfterOpen();
};

} // namespace analysis
