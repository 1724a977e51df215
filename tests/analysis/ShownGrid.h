#pragma once

#include "analysis/AnalysisWindow.h"
#include "presentation/FrozenColumnsView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

// The texts an analysis window's grid shows for one result field, in the order shown.
inline QStringList shownColumn(analysis::AnalysisWindow& window, const QString& field)
{
    const int c = window.analysis().CdsCompara().fieldIndex(field);
    const QAbstractItemModel* grid = window.DBGrid1->model();
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->index(r, c).data().toString();
    return out;
}

// The controls Tab reaches from the file field, the file field first, as many as `stops`.
inline QWidgetList tabWalk(analysis::AnalysisWindow& window, qsizetype stops)
{
    QApplication::setActiveWindow(&window);
    window.EdtArq1->setFocus();
    QWidgetList walked{QApplication::focusWidget()};
    while (walked.size() < stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    return walked;
}
