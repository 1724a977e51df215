/*
 * Records a termination request and queues a quit of the main loop, queued again by exec when
 * already requested.
 */
#include "app/QtTermination.h"

#include <QApplication>

namespace app {

namespace {

void queueQuit()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

void QtTermination::requestTermination()
{
    requested_ = true;
    queueQuit();
}

int QtTermination::exec()
{
    if (requested_)
        queueQuit();
    return QApplication::exec();
}

} // namespace app
