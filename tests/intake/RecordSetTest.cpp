/*
 * Tests RecordSet, the in-memory table that intake fills with append, setText and post. Texts are
 * cut to a field's width or parsed as integers, repeated texts read back as written, a pending row
 * is kept only if written to, and misuse throws DataAccessError with fixed wording. Every test
 * calls recreate before writing, because a set that was never recreated counts as closed.
 */
#include "intake/RecordSet.h"

#include "failures/Errors.h"

#include <gtest/gtest.h>

using intake::RecordSet;

namespace {

RecordSet openCurrentAccounts()
{
    RecordSet set(intake::currentAccountLayout());
    set.recreate();
    return set;
}

void addRow(RecordSet& set, const std::vector<std::pair<QString, QString>>& values)
{
    set.append();
    for (const auto& [field, text] : values)
        set.setText(field, text);
    set.post();
}

} // namespace

TEST(RecordSet, AssignedTextIsCutToTheWidthOrConvertedToAnInteger)
{
    const struct {
        const char* field;
        QString text;
        QString stored; // as read back
    } cases[] = {
        {"CONTA", "1234567890123456789012345", "12345678901234567890"},
        {"NATINICIAL", "DC", "D"},
        {"CORRENTE", QString(250, u'x'), QString(200, u'x')},
        {"TAG", QStringLiteral("CCFonteRecursos"), "CCFonteRecursos"},
        {"MES", "", ""},
        {"MES", " 03 ", "3"},
        {"ENTIDADE", "-12", "-12"},
        {"ENTIDADE", "2147483647", "2147483647"},
    };
    for (const auto& c : cases) {
        RecordSet set = openCurrentAccounts();
        addRow(set, {{c.field, c.text}});
        EXPECT_EQ(set.text(0, c.field), c.stored) << c.field << " " << c.text.toStdString();
    }
}

TEST(RecordSet, RepeatedTextsAreKeptOnceAndReadBackAsWritten)
{
    // A shared field's texts repeated in a row, alternating, empty, NULL and accented: each row
    // reads back its own.
    const QList<QString> tags = {"CCCredor", "CCCredor", "CCFonteRecursos", "CCCredor",
                                 "",         "",         QString(),         "AÇÃO",
                                 "AÇÃO",     "CCCredor"};
    RecordSet set = openCurrentAccounts();
    for (const QString& tag : tags) {
        set.append();
        set.setText("CONTA", "1"); // the row is kept even when the tag is NULL
        if (!tag.isNull())
            set.setText("TAG", tag);
        set.post();
    }
    ASSERT_EQ(set.recordCount(), tags.size());
    for (qsizetype row = 0; row < tags.size(); ++row) {
        EXPECT_EQ(set.text(row, "TAG"), tags[row]) << row;
        EXPECT_EQ(set.text(row, "TAG").isNull(), tags[row].isNull()) << row;
    }
}

TEST(RecordSet, AnIntegerFieldRefusesWhatIsNotAnInteger)
{
    // 2147483648 is one past the largest 32-bit int and is refused like '1.5' or a lone blank,
    // although blanks around digits, as in ' 03 ', are accepted.
    for (const QString text : {"12A", " ", "1.5", "2147483648", "abc"}) {
        RecordSet set = openCurrentAccounts();
        set.append();
        try {
            set.setText("ENTIDADE", text);
            ADD_FAILURE() << text.toStdString();
        } catch (const failures::ConversionError& e) {
            EXPECT_EQ(e.message(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(RecordSet, APendingRowIsStoredWhenReadIfAnythingWasWrittenIntoIt)
{
    RecordSet set = openCurrentAccounts();
    addRow(set, {{"CONTA", "1"}});
    set.append();
    set.setText("CONTA", "2");
    // pendingText finds the field whatever its case. The following recordCount stores the written
    // pending row, making it the second.
    EXPECT_EQ(set.pendingText("conta"), "2");
    EXPECT_EQ(set.recordCount(), 2);
    EXPECT_EQ(set.text(1, "CONTA"), "2");

    set.append(); // nothing written: dropped when read
    EXPECT_EQ(set.recordCount(), 2);

    set.append();
    set.setText("CONTA", "3");
    // cancel discards a pending row even after something was written into it.
    set.cancel();
    EXPECT_EQ(set.recordCount(), 2);

    set.recreate();
    EXPECT_EQ(set.recordCount(), 0);
}

TEST(RecordSet, DataAccessErrorsAreWordedAsTheHandlerExpects)
{
    RecordSet set(intake::ledgerLayout());
    const auto message = [&](auto operation) {
        try {
            operation();
        } catch (const failures::DataAccessError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { set.recordCount(); }),
              "Cannot perform this operation on a closed dataset");
    set.recreate();
    EXPECT_EQ(message([&] { set.fieldIndex("NOPE"); }), "Field 'NOPE' not found");
    // Once recreated the set is open, but until append starts a row it is in neither edit nor
    // insert mode, so setText is refused.
    EXPECT_EQ(message([&] { set.setText("ENTIDADE", "1"); }), "Dataset not in edit or insert mode");
    set.close();
    EXPECT_FALSE(set.isOpen());
}
