#pragma once

#include "analysis/AnalysisWindow.h"
#include "presentation/FrozenColumnsView.h"

#include <QAbstractItemModel>
#include <QStringList>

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
