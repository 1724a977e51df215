#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace analysis {

// Pieces of the filter panels of the analysis windows.
namespace filterpanel {

// The panel's row, starting with its bold "Filtros:" label where the window has one.
QBoxLayout* row(QWidget* window, const QString& heading = {});
// An edit that takes digits only, at most `maxLength` of them (0: no limit).
QLineEdit* digitsEdit(QWidget* window, int maxLength, int width);
// An edit whose letters turn upper case as they are typed.
QLineEdit* upperCaseEdit(QWidget* window, int maxLength);

} // namespace filterpanel
} // namespace analysis
