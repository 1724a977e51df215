#pragma once

#include "analysis/AnalysisWindow.h"

namespace analysis {

// A fresh window of the analysis: its description with the window's own controls.
AnalysisWindow* createWindow(const AnalysisDescription& description, data::TDM& dm,
                             intake::XmlIntake& intake);

} // namespace analysis
