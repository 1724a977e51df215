#pragma once

#include <QIcon>
#include <QPixmap>

namespace app {

// A picture of the program's resources by file name ("sair.png").
QPixmap picture(const QString& name);

// The program's icon, at every size it is drawn in.
QIcon programIcon();

} // namespace app
