#pragma once

#include "presentation/ReportRenderer.h"

class QWidget;

namespace ui {
class UserDialogs;
class WaitWindows;
} // namespace ui

namespace presentation {

// Shows the report in the print preview, maximised at 80 %, from where the person prints it or,
// with "Salvar PDF", writes it to a PDF file of their choice and is told where it went. Every
// time the preview or the file draws the pages, a wait window shows how far it has come. The
// memory of the previewed pages goes back to the system when the preview closes.
void previewReport(QWidget* parent, const ReportRenderer& renderer, ui::UserDialogs& dialogs,
                   ui::WaitWindows& waits);

} // namespace presentation
