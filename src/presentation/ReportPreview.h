#pragma once

#include "presentation/ReportRenderer.h"

class QWidget;

namespace ui {
class WaitWindows;
}

namespace presentation {

// Shows the report in the print preview, maximised at 80 %, from where the person prints it or
// saves it to a file. Every time the preview draws the pages, a wait window shows how far it
// has come.
void previewReport(QWidget* parent, const ReportRenderer& renderer, ui::WaitWindows& waits);

} // namespace presentation
