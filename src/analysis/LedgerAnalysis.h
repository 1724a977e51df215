#pragma once

#include "analysis/ContinuityRule.h"
#include "presentation/ResultSet.h"
#include "presentation/ResultView.h"

#include <QObject>
#include <optional>

namespace data {
class TDM;
}
namespace intake {
class XmlIntake;
}

namespace analysis {

// The question asked before the stored months are cleared.
inline const QString kClearLedgerQuestion =
    QStringLiteral("Deseja relamente limpar os dados inseridos da Conta Contábil?");

// What an import reports when it is done.
struct ImportSummary {
    qint64 elapsedMs = 0;
    int records = 0;
    int differences = 0;
    int notFound = 0;
    // The summary box text, with or without the line of "NE" rows.
    QString text(bool withNotFound = true) const;
};

// "hh:mm:ss" of a duration, as the summary shows it.
QString elapsedText(qint64 ms);

// The ledger-account analysis without its window: the stored months in COMPARACONTABIL, the
// result set CdsCompara pivoted from them and marked by the continuity rule, the import of one
// document and the clearing of all months. The window and the batch command both drive it.
class LedgerAnalysis : public QObject {
    Q_OBJECT
public:
    LedgerAnalysis(data::TDM& dm, intake::XmlIntake& intake, QObject* parent = nullptr);

    presentation::ResultSet& CdsCompara() { return results_; }
    presentation::ResultView& view() { return view_; }

    // Re-reads the pivot query and recomputes every row's situation.
    void reopen();

    // The import of "Inserir Dados". Shows its own messages; returns the summary when the
    // document was stored, nothing when it stopped before (empty path, invalid, refused).
    // The month's delete and all its inserts are one transaction: a failure leaves the table
    // as it was and reaches the caller.
    std::optional<ImportSummary> importDocument(const QString& path);

    // "Limpar Dados": asks first; true when the table was emptied.
    bool clearAll();

    static QString pivotQuery();

signals:
    // The grid is disabled while the rows are inserted and enabled again afterwards.
    void gridEnabledChanged(bool enabled);

private:
    int insertMonth(int month);

    data::TDM& dm_;
    intake::XmlIntake& intake_;
    ContinuityRule rule_{ContinuityVariant::Ledger};
    presentation::ResultSet results_;
    presentation::ResultView view_;
};

} // namespace analysis
