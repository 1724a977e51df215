#pragma once

#include "analysis/AnalysisDescription.h"
#include "presentation/ResultSet.h"
#include "presentation/ResultView.h"

#include <QObject>
#include <optional>

namespace data {
class TDM;
}
namespace intake {
class RecordSet;
class XmlIntake;
} // namespace intake

namespace analysis {

// What an import reports when it is done.
struct ImportSummary {
    qint64 elapsedMs = 0;
    int records = 0;
    // The rows of each counted situation, in the description's order: how they read, how many.
    QList<std::pair<QString, int>> found;
    // The summary box text.
    QString text() const;
};

// "hh:mm:ss" of a duration, as the summary shows it.
QString elapsedText(qint64 ms);

// One analysis run on the analysis database as its description tells: the stored rows read
// into the result set CdsCompara and marked by the analysis's rule, the import of one document,
// the clearing of the table. The windows and the batch command drive it alike.
class Analysis : public QObject {
    Q_OBJECT
public:
    Analysis(const AnalysisDescription& description, data::TDM& dm, intake::XmlIntake& intake,
             QObject* parent = nullptr);

    const AnalysisDescription& description() const { return description_; }
    presentation::ResultSet& CdsCompara() { return results_; }
    presentation::ResultView& view() { return view_; }
    // The stored tags in upper case, after an empty first entry, as of the last read; empty
    // for analyses without a tag list.
    const QStringList& tags() const { return tags_; }

    // Reads the stored rows again in one snapshot, and lists their tags: every row's situation
    // recomputed, values typed into the grid dropped. Imports and clears end with it.
    void reopen();

    // "Inserir Dados" with the document at `path`, into `slot` (1 or 2) for a slot analysis.
    // Shows its own messages; returns the summary when the document was stored, nothing when
    // it stopped before (empty path, invalid, refused). Everything an import writes is one
    // transaction: a failure leaves the table as it was and reaches the caller.
    std::optional<ImportSummary> importDocument(const QString& path, int slot = 1);

    // "Limpar Dados": asks first; true when the table was emptied.
    bool clearAll();

signals:
    // The grid is disabled while the rows are written and enabled again afterwards.
    void gridEnabledChanged(bool enabled);
    // The rows were read anew (and the tag list with them).
    void reopened();

private:
    void listTags();
    int storeMonth(int month, intake::RecordSet& records);
    int storeSlot(int slot, intake::RecordSet& records);

    const AnalysisDescription& description_;
    data::TDM& dm_;
    intake::XmlIntake& intake_;
    presentation::ResultSet results_;
    presentation::ResultView view_;
    QStringList tags_;
};

} // namespace analysis
