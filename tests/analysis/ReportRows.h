#pragma once

#include "analysis/AnalysisDescription.h"
#include "presentation/ResultSet.h"
#include "presentation/ResultView.h"

#include <QHash>
#include <memory>

// Result sets with the fields of an analysis's result, filled from rows written as
// field -> value; a field a row leaves out is NULL. SITUACAO and DESCSITUACAO are given by the
// rows, as if the analysis's rule had marked them.
namespace report_rows {

using Row = QHash<QString, QVariant>;

inline QVariant money(qint64 cents)
{
    return QVariant::fromValue(data::Amount::fromCents(cents));
}

// A result set and the view the grid and the report read.
struct Result {
    Result(const analysis::AnalysisDescription& analysis, const QList<Row>& rows)
    {
        QList<presentation::Field> fields = analysis.fields();
        for (presentation::Field& f : fields)
            f.calculated = false;
        set = std::make_unique<presentation::ResultSet>(fields);
        view = std::make_unique<presentation::ResultView>(*set);
        std::vector<QVariantList> values;
        for (const Row& row : rows) {
            QVariantList v;
            for (const presentation::Field& f : fields)
                v << row.value(f.name);
            values.push_back(v);
        }
        set->load(values);
    }
    std::unique_ptr<presentation::ResultSet> set;
    std::unique_ptr<presentation::ResultView> view;
};

} // namespace report_rows
