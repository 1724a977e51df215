#pragma once

#include <QPixmap>

namespace app {

// A picture of the program's resources by file name ("sair.png").
QPixmap picture(const QString& name);

} // namespace app
