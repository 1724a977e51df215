#include "data/Firebird.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test runs inside a Qt application (offscreen) with the Brazilian locale, and shuts
// the embedded database engine down before the process ends.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    data::fb::shutdown();
    return rc;
}
