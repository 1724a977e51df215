#pragma once

#include <QWidget>

namespace analysis {

// The gradient title strip at the top of every analysis window.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace analysis
