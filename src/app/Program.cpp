#include "app/Program.h"

#include "app/Application.h"
#include "app/FrmCompara.h"
#include "app/Look.h"
#include "app/QtTermination.h"
#include "app/TerminationSignal.h"
#include "app/WaitWindows.h"
#include "data/DataModule.h"
#include "errors/AppException.h"
#include "intake/XmlIntake.h"
#include "settings/SettingsFile.h"
#include "ui/Guard.h"

namespace app {

data::TDM* DM = nullptr;
TFrmCompara* FrmCompara = nullptr;

namespace {

// A second start finds the databases held by the first; the users know it as a window.
const QString kAlreadyRunning = QStringLiteral(
    "O Vivozedado Ririra já está aberto nesta instalação (ou outro programa está usando a "
    "base de dados dela).\rUse a janela que já está aberta, ou feche-a e tente novamente.");

} // namespace

int runProgram(TApplication& application, ui::UserDialogs& dialogs)
{
    nameProgram();
    installLook(application);
    QtWaitWindows waits;
    QtTermination termination;
    const ui::Environment env{dialogs, waits, termination};
    settings::setExceptionHandlerInstaller(
        [&dialogs] { errors::installApplicationExceptionHandler(dialogs); });
    // Without the installation's settings the start-up would only find an empty year.
    if (!settings::settingsFileFound()) {
        dialogs.inform(settings::settingsFileMissingMessage() +
                           QStringLiteral("\rO Sistema será finalizado."),
                       QStringLiteral("Erro"), ui::Icon::Error);
        return 0;
    }

    int result = 0;
    ui::runGuarded(&application, [&] {
        // Owned by the application, where the exception handler looks for it by name.
        DM = new data::TDM(env, &application);
        DM->installationInUseText = kAlreadyRunning;
        ui::runGuarded(DM, [] { DM->DataModuleCreate(); });

        // The document and the extracted records live beside the data module for the run.
        auto* intake = new intake::XmlIntake(*DM, DM);
        TFrmCompara frmCompara(*DM, *intake, env);
        FrmCompara = &frmCompara;
        // When the start-up has told why it cannot go on, every further step would only add a
        // misleading message to the one already shown.
        if (!DM->stopped()) {
            ui::runGuarded(FrmCompara, [] { FrmCompara->FormCreate(); });
            FrmCompara->showMaximized();
        }
        const TerminationSignal sigterm(termination);
        result = termination.exec();
        FrmCompara = nullptr;
    });
    // The connections close before the engine shuts down.
    delete DM;
    DM = nullptr;
    return result;
}

} // namespace app
