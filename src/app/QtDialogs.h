#pragma once

#include "ui/UserDialogs.h"

namespace app {

// The person's side of the dialogs seam: message boxes and file dialogs on screen.
class QtDialogs : public ui::UserDialogs {
public:
    ui::Answer show(const Message& message) override;
    // Delphi-style filters ("XML|*.XML", "*.xml|*.xml"); a cancelled dialog keeps the
    // previous file name, as the analysis windows expect.
    QString openFile(const QString& filter, const QString& previous) override;
    QString selectFolder() override;
    void beep() override;
};

} // namespace app
