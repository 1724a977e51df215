#pragma once

#include "ui/UserDialogs.h"

namespace app {

// The person's side of the dialogs seam: message boxes and file dialogs on screen.
class QtDialogs : public ui::UserDialogs {
public:
    ui::Answer show(const Message& message) override;
    // Filters as "description|mask" pairs ("XML|*.XML", "*.xml|*.xml"); a cancelled dialog keeps
    // the previous file name, as the analysis windows expect. Without a previous name the dialog
    // starts in the folder of the last file picked or saved, in this run or an earlier one.
    QString openFile(const QString& filter, const QString& previous) override;
    // Starts there too. A name typed without an extension takes the one of the chosen filter.
    QString saveFile(const QString& filter, const QString& suggestedName) override;
    QString selectFolder() override;
    void beep() override;

    // That folder; empty when none was kept or it is gone.
    static QString lastFolder();
};

} // namespace app
