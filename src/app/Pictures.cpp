#include "app/Pictures.h"

// The resources live in a static library, so nothing would pull them into the program
// unless they are registered by hand.
static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace app {

QPixmap picture(const QString& name)
{
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

} // namespace app
