#pragma once

#include "app/WaitWindows.h"
#include "ui/Progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace app {

// The plain wait window: a translucent strip with one message line that callers rewrite as
// they go. Destroying it takes it off the screen.
class TFrmAguarde : public QWidget, public ui::Progress {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);
    ~TFrmAguarde() override;

    // Rewrites Label1 and repaints at once, so a long loop shows its progress; the same
    // text again only keeps the window on screen.
    void setText(const QString& text) override;
    void processEvents() override;

    ScreenKeeper keeper;

    QLabel* Img;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* label_detalhe;
    QLabel* LARQ;
    QProgressBar* progresso;
};

// The plain wait window on screen, if any.
inline TFrmAguarde* FrmAguarde = nullptr;

} // namespace app
