// Runs with the program's own application object (its own main, below): what a button's
// handler throws must end in exactly one message box, and the program must go on.
#include "app/Application.h"
#include "errors/AppException.h"
#include "failures/Errors.h"
#include "support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

testing_support::ScriptedDialogs* dialogs = nullptr;

} // namespace

TEST(ApplicationObject, AnErrorFromAButtonShowsOneBoxAndTheProgramGoesOn)
{
    QPushButton button(QStringLiteral("Inserir Dados"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw failures::Error(QStringLiteral("Arquivo corrompido"));
    });
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "O seguinte erro ocorreu...\rErro:Arquivo corrompido");
    EXPECT_EQ(dialogs->shown[0].caption, QStringLiteral("Atenção"));

    // The same button works again, and the message loop still runs and ends normally.
    QTimer::singleShot(0, &button, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    EXPECT_EQ(qApp->exec(), 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs->shown.size(), 2u);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TApplication application(argc, argv);
    testing_support::ScriptedDialogs scripted;
    dialogs = &scripted;
    errors::installApplicationExceptionHandler(scripted);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
