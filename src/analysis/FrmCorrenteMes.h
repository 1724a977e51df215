#pragma once

#include "analysis/AnalysisWindow.h"

class QComboBox;

namespace analysis {

// "Comparar 2 xmls de contas correntes": two current-account documents of one month, imported
// into the slots "ARQUIVO 01" and "ARQUIVO 02", paired by key and compared field by field.
class TFrmCorrenteMes : public AnalysisWindow {
    Q_OBJECT
public:
    TFrmCorrenteMes(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent = nullptr);

    QComboBox* CbTipo;

protected:
    int importSlot() const override;
};

} // namespace analysis
