// The program's copy of the database's text rules, held to the engine's own answers.
#include "data/StoredText.h"

#include "data/Firebird.h"
#include "data/Win1252.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;
using namespace data::fb;

namespace {

// One row's two key texts; a null pointer in either stands for SQL NULL, which text turns into a
// null QVariant and bytes into a null QByteArray.
struct Key {
    const char* first; // nullptr: NULL
    const char* second;
};

// Awkward keys: trailing and leading blanks, leading zeros, accents (single bytes in the code
// page), NULL against empty text, the longest width the columns take.
const Key kKeys[] = {
    {"111110101", "A"},
    {"111110101 ", "A"},
    {"111110101  ", "A  "},
    {" 111110101", "A"},
    {"0111110101", "A"},
    {"111110101", "a"},
    {"111110101", "AÇÃO"},
    {"111110101", "ACAO"},
    {"111110101", "AÇÃO "},
    {"111110101", ""},
    {"111110101", " "},
    {"111110101", nullptr},
    {nullptr, nullptr},
    {"", nullptr},
    {"12345678901234567890", "Z"},
    {"12345678901234567890", "Z "},
    {"1234567890123456789", "Z"},
    {"111110101", "A\t"},
    {"111110101", "€"},
    {"111110101", "Ç"},
};

QVariant text(const char* t)
{
    return t ? QVariant(QString::fromUtf8(t)) : QVariant();
}

// Encodes through toWin1252, the byte form that appendGroupKey and comparedText are given below.
QByteArray bytes(const char* t)
{
    return t ? toWin1252(QString::fromUtf8(t)) : QByteArray();
}

} // namespace

TEST(StoredText, GroupsAndComparesAsTheEngineDoes)
{
    QTemporaryDir dir;
    const ConnectionOptions options{dir.filePath("T.FDB"), "LLVZJM", "quorvandi", {}};
    createDatabase(options);
    Connection c;
    c.open(options);
    c.execute("CREATE TABLE T (ID INTEGER, K1 VARCHAR(20), K2 VARCHAR(200), C CHAR(30))");
    for (int id = 0; id < int(std::size(kKeys)); ++id)
        c.execute("INSERT INTO T (ID, K1, K2, C) VALUES (?, ?, ?, ?)",
                  {id, text(kKeys[id].first), text(kKeys[id].second), text(kKeys[id].second)});

    // GROUP BY: the engine's groups against ours.
    QHash<qint64, qint64> engineGroup;
    // DENSE_RANK over the sorted key pair numbers the engine's groups 1, 2, 3 and so on, with
    // equal keys sharing a number, so group membership can be read per row ID.
    for (const QVariantList& row :
         c.query("SELECT ID, DENSE_RANK() OVER (ORDER BY K1, K2) FROM T").rows)
        engineGroup.insert(row[0].toLongLong(), row[1].toLongLong());
    // One row per key is needed, or the engineGroup lookups below would read default zeros for
    // missing IDs.
    ASSERT_EQ(engineGroup.size(), qsizetype(std::size(kKeys)));
    QHash<QByteArray, qint64> ours;
    for (int id = 0; id < int(std::size(kKeys)); ++id) {
        QByteArray key;
        appendGroupKey(key, bytes(kKeys[id].first));
        appendGroupKey(key, bytes(kKeys[id].second));
        SCOPED_TRACE(id);
        const auto known = ours.constFind(key);
        // The first ID to produce a given key fixes the engine group expected for every later ID
        // with that same key; a mismatch means our key merges rows the engine keeps apart.
        if (known == ours.cend())
            ours.insert(key, engineGroup[id]);
        else
            EXPECT_EQ(*known, engineGroup[id]) << "grouped apart by the engine";
    }
    // Equal counts rule out the reverse case: if the engine merged rows that we keep apart, we
    // would hold more keys than there are distinct engine groups.
    EXPECT_EQ(ours.size(), QSet<qint64>(engineGroup.cbegin(), engineGroup.cend()).size())
        << "grouped together by the engine";

    // "=": texts against texts and against a padded CHAR column, as a lookup by code does.
    for (const char* column : {"K2", "C"}) {
        SCOPED_TRACE(column);
        for (const Key& probe : kKeys) {
            // NULL probes are skipped, because = against a NULL parameter matches no row.
            if (!probe.second)
                continue;
            QList<qint64> engine;
            for (const QVariantList& row :
                 c.query(QStringLiteral("SELECT ID FROM T WHERE %1 = ? ORDER BY ID").arg(column),
                         {text(probe.second)})
                     .rows)
                engine << row[0].toLongLong();
            QList<qint64> mine;
            // An ID counts as a match only when both the byte and the QString overloads of
            // comparedText agree, so both forms are held to the engine's answer.
            for (int id = 0; id < int(std::size(kKeys)); ++id)
                if (kKeys[id].second &&
                    comparedText(bytes(kKeys[id].second)) == comparedText(bytes(probe.second)) &&
                    comparedText(QString::fromUtf8(kKeys[id].second)) ==
                        comparedText(QString::fromUtf8(probe.second)))
                    mine << id;
            EXPECT_EQ(mine, engine) << probe.second;
        }
    }
}
