/*
 * Checks how InternetMemory keeps a Location's Internet marks in user defaults under two keys per
 * Location: the full marks under the internetMarks prefix and a list of ticked service IDs under
 * the internet prefix. Each test builds marks with InternetMarks::reconciled and marking. It calls
 * keep, marks, holds, forget, rename, carry or saved and restore, then reads the raw stored values
 * back. The fixture's helpers convert between marks, text lists and the QVariantLists the defaults
 * hold, so a test can also plant stale or malformed values directly and see how each call treats
 * them.
 */
#include "model/InternetMemory.h"

#include <platform/UserDefaults.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

using Mark = InternetMarks::Mark;
using Candidate = InternetMarks::Candidate;

// The Location's name is appended to each prefix to form its key, so "Show" is stored under two
// separate keys.
const QString kMarks = QStringLiteral("Kestrune.internetMarks.");
const QString kList = QStringLiteral("Kestrune.internet.");

class InternetMemoryTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Each test gets a fresh defaults file in its own temporary directory, so no key leaks between
    // tests; dir is declared first, so it exists before defaults is built from its path.
    platform::UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};

    // A key that was never written, or was removed, yields an invalid QVariant, which the tests
    // check with isValid.
    QVariant value(const QString& key) const { return defaults.object(key); }

    static QVariantList list(const QStringList& texts)
    {
        QVariantList result;
        for (const QString& text : texts)
            result.append(text);
        return result;
    }

    // Builds the same shape keep writes under the marks key, so a test can plant marks in any
    // order or content.
    static QVariantList stored(const QList<Mark>& marks)
    {
        QVariantList result;
        for (const Mark& mark : marks)
            result.append(mark.stored());
        return result;
    }

    // The marks a reload would reach for these services, with `ticked` of them ticked.
    InternetMarks reconciledMarks(const QList<Candidate>& candidates, const QSet<QString>& ticked)
    {
        return InternetMarks::reconciled(std::nullopt, QSet<QString>(), candidates).marking(ticked);
    }

    // Reads a stored list back as texts, so the list key can be compared with a QStringList.
    static QStringList texts(const QVariant& value)
    {
        QStringList result;
        for (const QVariant& element : value.toList())
            result.append(element.toString());
        return result;
    }
};

// B-2 comes before A-1 here, so the sorted list written by keep differs from the services' order;
// only V-1010 has a tag.
const QList<Candidate> kCandidates = {
    {QStringLiteral("B-2"), std::nullopt, QStringLiteral("en0"), false},
    {QStringLiteral("A-1"), std::nullopt, QStringLiteral("en1"), false},
    {QStringLiteral("V-1010"), 1010, QStringLiteral("vlan0"), false},
};

TEST_F(InternetMemoryTest, KeepWritesBothFormsTheOlderSorted)
{
    const InternetMarks marks = reconciledMarks(kCandidates, {"B-2", "A-1"});
    InternetMemory::keep(marks, QStringLiteral("Show"), defaults);
    EXPECT_EQ(value(kMarks + "Show"), QVariant(marks.stored()));
    // Ticking B-2 and A-1 stores the list sorted as A-1, B-2, while the marks key keeps
    // marks.stored() unchanged.
    EXPECT_EQ(texts(value(kList + "Show")), (QStringList{"A-1", "B-2"}));
    EXPECT_TRUE(InternetMemory::holds(marks, QStringLiteral("Show"), defaults));
}

TEST_F(InternetMemoryTest, KeepWithoutALocationWritesNothing)
{
    // An empty name makes keep write nothing, so neither bare prefix, which is the key an empty
    // name would give, is set.
    InternetMemory::keep(reconciledMarks(kCandidates, {"A-1"}), QString(), defaults);
    EXPECT_FALSE(value(kMarks).isValid());
    EXPECT_FALSE(value(kList).isValid());
}

TEST_F(InternetMemoryTest, OlderListAloneAnswersForALocationWithoutMarks)
{
    // Only the list key is planted: marks falls back to it and ticks A-1, but holds stays false
    // until keep adds the marks key.
    defaults.set(kList + "Show", list({"A-1"}));
    const InternetMarks marks
        = InternetMemory::marks(QStringLiteral("Show"), kCandidates, defaults);
    EXPECT_EQ(marks.internetServiceIDs(), QSet<QString>{"A-1"});
    EXPECT_FALSE(InternetMemory::holds(marks, QStringLiteral("Show"), defaults));
    InternetMemory::keep(marks, QStringLiteral("Show"), defaults);
    EXPECT_TRUE(value(kMarks + "Show").isValid());
}

TEST_F(InternetMemoryTest, AnOlderListWithANonTextCountsAsAbsent)
{
    // The 7 makes the whole list unreadable, so the result equals marks reconciled with nothing
    // stored rather than a list holding A-1.
    defaults.set(kList + "Show", QVariantList{QStringLiteral("A-1"), 7});
    const InternetMarks marks
        = InternetMemory::marks(QStringLiteral("Show"), kCandidates, defaults);
    EXPECT_EQ(marks, InternetMarks::reconciled(std::nullopt, std::nullopt, kCandidates));
}

TEST_F(InternetMemoryTest, HoldsOnlyWhenBothFormsSayExactlyThis)
{
    const InternetMarks marks = reconciledMarks(kCandidates, {"A-1", "V-1010"});
    const QString show = QStringLiteral("Show");
    const auto reset = [&] { InternetMemory::keep(marks, show, defaults); };

    // Each step rewrites both keys with keep and then breaks one. The list's order is free, but
    // the marks key must be present and in the same order, and the list must name exactly the
    // ticked IDs.
    reset();
    defaults.set(kList + show, list({"V-1010", "A-1"})); // the list's order does not matter
    EXPECT_TRUE(InternetMemory::holds(marks, show, defaults));

    defaults.remove(kMarks + show);
    EXPECT_FALSE(InternetMemory::holds(marks, show, defaults));

    reset();
    QList<Mark> reversed = marks.marks();
    std::reverse(reversed.begin(), reversed.end());
    defaults.set(kMarks + show, stored(reversed));
    EXPECT_FALSE(InternetMemory::holds(marks, show, defaults));

    reset();
    defaults.remove(kList + show);
    EXPECT_FALSE(InternetMemory::holds(marks, show, defaults));

    reset();
    defaults.set(kList + show, list({"A-1"}));
    EXPECT_FALSE(InternetMemory::holds(marks, show, defaults));
}

TEST_F(InternetMemoryTest, ForgetRemovesBothKeys)
{
    InternetMemory::keep(reconciledMarks(kCandidates, {"A-1"}), QStringLiteral("Show"), defaults);
    InternetMemory::keep(reconciledMarks(kCandidates, {"B-2"}), QStringLiteral("Home"), defaults);
    // Forgetting a name that has no keys does nothing, and forgetting Show leaves Home's values in
    // place.
    InternetMemory::forget(QStringLiteral("Show"), defaults);
    InternetMemory::forget(QStringLiteral("Nowhere"), defaults);
    EXPECT_FALSE(value(kMarks + "Show").isValid());
    EXPECT_FALSE(value(kList + "Show").isValid());
    EXPECT_TRUE(value(kMarks + "Home").isValid());
}

TEST_F(InternetMemoryTest, RenameMovesBothValuesAndClearsLeftovers)
{
    const InternetMarks marks = reconciledMarks(kCandidates, {"A-1"});
    InternetMemory::keep(marks, QStringLiteral("Show"), defaults);
    // A stale list already under the new name must be replaced, not merged, for holds to pass
    // afterwards.
    defaults.set(kList + "Show/2", list({"stale"}));
    InternetMemory::rename(QStringLiteral("Show"), QStringLiteral("Show/2"), defaults);
    EXPECT_FALSE(value(kMarks + "Show").isValid());
    EXPECT_FALSE(value(kList + "Show").isValid());
    EXPECT_TRUE(InternetMemory::holds(marks, QStringLiteral("Show/2"), defaults));

    // Renaming from a name with no values clears the destination: Gone's planted marks key is
    // removed, not left.
    defaults.set(kMarks + "Gone", stored({}));
    InternetMemory::rename(QStringLiteral("Empty"), QStringLiteral("Gone"), defaults);
    EXPECT_FALSE(value(kMarks + "Gone").isValid());

    // Keys are case-sensitive: a new name differing only in case gets new keys.
    InternetMemory::rename(QStringLiteral("Show/2"), QStringLiteral("show/2"), defaults);
    EXPECT_TRUE(InternetMemory::holds(marks, QStringLiteral("show/2"), defaults));
    EXPECT_FALSE(value(kMarks + "Show/2").isValid());
}

TEST_F(InternetMemoryTest, RenamingALocationToItsOwnNameKeepsItsMarks)
{
    const InternetMarks marks = reconciledMarks(kCandidates, {"A-1"});
    InternetMemory::keep(marks, QStringLiteral("Show"), defaults);
    // Renaming a Location onto itself must not delete the keys it has just written.
    InternetMemory::rename(QStringLiteral("Show"), QStringLiteral("Show"), defaults);
    EXPECT_TRUE(InternetMemory::holds(marks, QStringLiteral("Show"), defaults));
}

// "Café" composed and with a combining accent is one name: one set of values, kept under the
// composed spelling; values kept under another spelling are still found and move over.
TEST_F(InternetMemoryTest, SpellingsOfOneNameShareTheirValues)
{
    const QString combining = QStringLiteral("Cafe\u0301");
    const QString composed = QStringLiteral("Caf\u00e9");
    const InternetMarks marks = reconciledMarks(kCandidates, {"A-1"});
    // keep under the combining spelling writes only the composed key, and holds and rename still
    // find the values by either spelling.
    InternetMemory::keep(marks, combining, defaults);
    EXPECT_TRUE(value(kMarks + composed).isValid());
    EXPECT_FALSE(value(kMarks + combining).isValid());
    EXPECT_TRUE(InternetMemory::holds(marks, composed, defaults));
    InternetMemory::rename(composed, combining, defaults);
    EXPECT_TRUE(InternetMemory::holds(marks, combining, defaults));

    // Values planted under the combining spelling, as another writer might leave them, still
    // satisfy holds and move to Studio, and both combining keys are removed.
    defaults.remove(kMarks + composed);
    defaults.remove(kList + composed);
    defaults.set(kMarks + combining, stored(marks.marks()));
    defaults.set(kList + combining, list({"A-1"}));
    EXPECT_TRUE(InternetMemory::holds(marks, combining, defaults));
    InternetMemory::rename(combining, QStringLiteral("Studio"), defaults);
    EXPECT_TRUE(InternetMemory::holds(marks, QStringLiteral("Studio"), defaults));
    EXPECT_FALSE(value(kMarks + combining).isValid());
    EXPECT_FALSE(value(kList + combining).isValid());
}

TEST_F(InternetMemoryTest, CarryMapsServiceIdsAndKeepsOnlyMarksItCanRecognise)
{
    const QList<Mark> marks = {
        {QStringLiteral("A-1"), std::nullopt, QStringLiteral("en1"), true},
        {QStringLiteral("B-2"), std::nullopt, QStringLiteral("en0"), false},
        {QStringLiteral("V-1010"), 1010, QStringLiteral("vlan0"), false},
        {QStringLiteral("VPN"), std::nullopt, std::nullopt, true},
    };
    defaults.set(kMarks + "Show", stored(marks));
    defaults.set(kList + "Show", list({"A-1", "VPN", "B-2"}));
    defaults.set(
        kMarks + "Copy", stored({{QStringLiteral("OLD"), std::nullopt, std::nullopt, true}}));
    defaults.set(kList + "Copy", list({"OLD"}));

    // A-1 and B-2 map to new IDs. V-1010 is not in the map but is kept with its tag and device,
    // while VPN, unmapped and with no tag or device, is dropped from both keys. Copy's old OLD
    // values do not survive.
    const QMap<QString, QString> map = {{"A-1", "A-1c"}, {"B-2", "B-2c"}};
    InternetMemory::carry(QStringLiteral("Show"), QStringLiteral("Copy"), map, defaults);

    EXPECT_EQ(texts(value(kList + "Copy")), (QStringList{"A-1c", "B-2c"}));
    const QList<Mark> carried = {
        {QStringLiteral("A-1c"), std::nullopt, QStringLiteral("en1"), true},
        {QStringLiteral("B-2c"), std::nullopt, QStringLiteral("en0"), false},
        {QStringLiteral("V-1010"), 1010, QStringLiteral("vlan0"), false},
    };
    EXPECT_EQ(value(kMarks + "Copy"), QVariant(stored(carried)));
    EXPECT_EQ(value(kMarks + "Show"), QVariant(stored(marks))); // the source is untouched
}

TEST_F(InternetMemoryTest, CarryWritesEmptyListsButNothingForASourceWithoutValues)
{
    defaults.set(
        kMarks + "Show", stored({{QStringLiteral("VPN"), std::nullopt, std::nullopt, true}}));
    defaults.set(kList + "Show", list({"VPN"}));
    // With only the unmapped VPN mark in the source, both destination keys are still written, each
    // as an empty list.
    InternetMemory::carry(QStringLiteral("Show"), QStringLiteral("Copy"), {}, defaults);
    EXPECT_EQ(value(kMarks + "Copy"), QVariant(QVariantList()));
    EXPECT_EQ(value(kList + "Copy"), QVariant(QVariantList()));

    // From a source with no values, carry leaves the destination with neither key and removes the
    // planted list.
    defaults.set(kList + "Other", list({"OLD"}));
    InternetMemory::carry(QStringLiteral("Nowhere"), QStringLiteral("Other"), {}, defaults);
    EXPECT_FALSE(value(kMarks + "Other").isValid());
    EXPECT_FALSE(value(kList + "Other").isValid());
}

TEST_F(InternetMemoryTest, SavedValuesCanBePutBackAfterAFailedCommit)
{
    defaults.set(kList + "Copy", list({"OLD"}));
    // saved records Copy as having a list key and no marks key. restore brings back exactly that,
    // deleting the marks key carry wrote and putting OLD back.
    const InternetMemory::Saved before = InternetMemory::saved(QStringLiteral("Copy"), defaults);
    InternetMemory::keep(reconciledMarks(kCandidates, {"A-1"}), QStringLiteral("Show"), defaults);
    InternetMemory::carry(QStringLiteral("Show"), QStringLiteral("Copy"), {{"A-1", "X"}}, defaults);
    ASSERT_TRUE(value(kMarks + "Copy").isValid());
    InternetMemory::restore(before, defaults);
    EXPECT_FALSE(value(kMarks + "Copy").isValid());
    EXPECT_EQ(texts(value(kList + "Copy")), QStringList{"OLD"});
}

} // namespace
