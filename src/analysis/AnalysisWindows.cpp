#include "analysis/AnalysisWindows.h"

#include "analysis/FrmConferencia.h"
#include "analysis/FrmContaCorrente.h"
#include "analysis/FrmContabil.h"
#include "analysis/FrmCorrenteMes.h"

namespace analysis {

namespace {

template <typename Window> AnalysisWindow* make(data::TDM& dm, intake::XmlIntake& intake)
{
    return new Window(dm, intake);
}

// Each analysis with the window that adds its own controls to the shared ones.
struct WindowOf {
    const AnalysisDescription& (*description)();
    AnalysisWindow* (*create)(data::TDM&, intake::XmlIntake&);
};

constexpr WindowOf kWindows[] = {
    {ledgerAnalysis, make<TFrmContabil>},
    {currentAccountAnalysis, make<TFrmContaCorrente>},
    {sameMonthAnalysis, make<TFrmCorrenteMes>},
    {balanceCheckAnalysis, make<TFrmConferencia>},
};

} // namespace

AnalysisWindow* createWindow(const AnalysisDescription& description, data::TDM& dm,
                             intake::XmlIntake& intake)
{
    for (const WindowOf& w : kWindows)
        if (&w.description() == &description)
            return w.create(dm, intake);
    Q_UNREACHABLE(); // every analysis has its window above
    return nullptr;
}

} // namespace analysis
