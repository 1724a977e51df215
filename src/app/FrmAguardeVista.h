#pragma once

#include "app/WaitWindows.h"
#include "ui/Progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace app {

// The activity wait window: a caption line over a light green panel, and the database-wait
// cursor over the whole program while it is visible.
class TfrmAguardeVista : public QWidget, public ui::Progress {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget* parent = nullptr);
    ~TfrmAguardeVista() override;

    // Rewrites the caption line and repaints at once.
    void setText(const QString& text) override;
    void processEvents() override;

    ScreenKeeper keeper;

    QLabel* Img;
    QLabel* Image1;
    QLabel* lblCaption;
    QLabel* Lmens1;
    QProgressBar* Progress;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restoreCursor();
    bool cursorSet_ = false;
};

// The activity wait window on screen, if any.
inline TfrmAguardeVista* frmAguardeVista = nullptr;

} // namespace app
