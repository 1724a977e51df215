#include "app/Pictures.h"

// The resources live in a static library, so nothing would pull them into the program
// unless they are registered by hand.
static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
    Q_INIT_RESOURCE(icons);
}

namespace app {

namespace {

void registerOnce()
{
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
}

} // namespace

QPixmap picture(const QString& name)
{
    registerOnce();
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

QIcon programIcon()
{
    registerOnce();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quintarelo-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace app
