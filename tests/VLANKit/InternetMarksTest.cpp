/*
 * Checks how InternetMarks decides, for each network service, whether it carries the internet
 * flag. reconciled merges the remembered marks with the current candidates, or uses an older set
 * of service IDs when no marks are stored. It returns the candidates first, then the remembered
 * marks that no candidate took over. marking re-ticks by ID, and stored and marksFromStored carry
 * the marks through a QVariantList. The helpers answers and ids flatten a result into parallel
 * lists, so each test compares order and flags separately.
 */
#include "VLANKit/InternetMarks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Mark = InternetMarks::Mark;
using Candidate = InternetMarks::Candidate;
// Empty optionals that spell an absent tag or device inside the brace-built Mark and Candidate
// values.
const std::optional<qint64> noTag;
const std::optional<QString> noDevice;

// Internet flags in the order of marks(), so a test sees which position got which answer.
QList<bool> answers(const InternetMarks& marks)
{
    QList<bool> list;
    for (const Mark& mark : marks.marks())
        list.append(mark.internet);
    return list;
}

QStringList ids(const InternetMarks& marks)
{
    QStringList list;
    for (const Mark& mark : marks.marks())
        list.append(mark.serviceID);
    return list;
}

// The candidate has a new ID but the same tag 1010 and device en5 as OLD, so it takes OLD's true
// over its own false, and OLD itself leaves the list.
TEST(InternetMarks, RebuiltVLANOnSameAdapterIsRecognised)
{
    const QList<Mark> remembered{{"OLD", 1010, QStringLiteral("en5"), true}};
    const auto marks = InternetMarks::reconciled(
        remembered, std::nullopt, {{"NEW", 1010, QStringLiteral("en5"), false}});
    EXPECT_EQ(marks.marks(), (QList<Mark>{{"NEW", 1010, QStringLiteral("en5"), true}}));
    EXPECT_EQ(marks.internetServiceIDs(), QSet<QString>{"NEW"});
}

// No remembered mark shares both tag and device with NEW. NEW comes out true beside the false OLD1
// and the true OLD2, both of which stay listed after it, and OLD2 is not in internetServiceIDs. In
// the second case a lone false mark with the tag overrides NEW's own true guess.
TEST(InternetMarks, RebuiltOnAnotherAdapterGoesByTag)
{
    const QList<Mark> remembered{
        {"OLD1", 1010, QStringLiteral("en5"), false}, {"OLD2", 1010, noDevice, true}};
    const auto marks = InternetMarks::reconciled(
        remembered, std::nullopt, {{"NEW", 1010, QStringLiteral("en7"), false}});
    EXPECT_EQ(ids(marks), (QStringList{"NEW", "OLD1", "OLD2"}));
    EXPECT_EQ(answers(marks), (QList<bool>{true, false, true}));
    EXPECT_EQ(marks.internetServiceIDs(), QSet<QString>{"NEW"});

    const auto allFalse
        = InternetMarks::reconciled(QList<Mark>{{"OLD", 1010, QStringLiteral("en5"), false}},
            std::nullopt, {{"NEW", 1010, QStringLiteral("en7"), true}});
    EXPECT_EQ(answers(allFalse), (QList<bool>{false, false}));
}

// With no stored marks the older set decides. A and V2 are in it and come out true; B is not and
// comes out false despite its guess, while V1, also not in it, keeps true. With neither source the
// candidates' own guesses stand as given.
TEST(InternetMarks, AnswersWithoutMemory)
{
    const QList<Candidate> candidates{{"A", noTag, QStringLiteral("en0"), true},
        {"B", noTag, QStringLiteral("en1"), true}, {"V1", 10, QStringLiteral("en5"), true},
        {"V2", 20, QStringLiteral("en5"), false}};
    const auto older
        = InternetMarks::reconciled(std::nullopt, QSet<QString>{"A", "V2"}, candidates);
    EXPECT_EQ(answers(older), (QList<bool>{true, false, true, true}));
    const auto guesses = InternetMarks::reconciled(std::nullopt, std::nullopt, candidates);
    EXPECT_EQ(answers(guesses), (QList<bool>{true, true, true, false}));
    // Stored marks present but empty: guesses, and the older list is ignored.
    const auto empty
        = InternetMarks::reconciled(QList<Mark>(), QSet<QString>{"B", "V2"}, candidates);
    EXPECT_EQ(answers(empty), (QList<bool>{true, true, true, false}));
}

// Of the two remembered marks for S, the result follows the first, false one, not the later true
// one or the candidate's guess. VPN has no mark and keeps its guess, and GONE matches no candidate
// and is kept after them.
TEST(InternetMarks, CandidateWithoutDeviceAndDuplicates)
{
    const QList<Mark> remembered{{"S", noTag, noDevice, false}, {"S", noTag, noDevice, true},
        {"GONE", noTag, noDevice, true}};
    const auto marks = InternetMarks::reconciled(
        remembered, std::nullopt, {{"S", noTag, noDevice, true}, {"VPN", noTag, noDevice, true}});
    EXPECT_EQ(ids(marks), (QStringList{"S", "VPN", "GONE"}));
    EXPECT_EQ(answers(marks), (QList<bool>{false, true, true}));
    EXPECT_EQ(marks.internetServiceIDs(), QSet<QString>{"VPN"});
}

TEST(InternetMarks, GoneMarkWithSameIdentityIsDroppedEvenWhenNotUsed)
{
    // The candidate keeps its own mark, yet the gone mark with its identity is dropped; a gone
    // mark that only shares the tag stays.
    const QList<Mark> remembered{{"C", 10, QStringLiteral("en5"), false},
        {"G1", 10, QStringLiteral("en5"), true}, {"G2", 10, QStringLiteral("en7"), true},
        {"G3", noTag, QStringLiteral("en0"), true}};
    // C keeps its own remembered false over its true guess. W has no tag and the device en0, as G3
    // does, so W takes G3's true and G3 drops out.
    const auto marks = InternetMarks::reconciled(remembered, std::nullopt,
        {{"C", 10, QStringLiteral("en5"), true}, {"W", noTag, QStringLiteral("en0"), false}});
    EXPECT_EQ(ids(marks), (QStringList{"C", "W", "G2"}));
    EXPECT_EQ(answers(marks), (QList<bool>{false, true, true}));
}

TEST(InternetMarks, Marking)
{
    const auto base = InternetMarks::reconciled(
        QList<Mark>{{"GONE", 5, QStringLiteral("en5"), true}}, std::nullopt,
        {{"A", noTag, QStringLiteral("en0"), true}, {"B", noTag, QStringLiteral("en1"), false}});
    // B is ticked and A unticked, while GONE stays true though not in the set. Y and Z match no
    // mark, so they are appended after GONE as Y then Z, without tag or device.
    const auto ticked = base.marking({"B", "Z", "Y"});
    EXPECT_EQ(ids(ticked), (QStringList{"A", "B", "GONE", "Y", "Z"}));
    EXPECT_EQ(answers(ticked), (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(ticked.internetServiceIDs(), (QSet<QString>{"B", "Y", "Z"}));
    EXPECT_EQ(ticked.marks()[3], (Mark{"Y", noTag, noDevice, true}));
    // An empty set unticks every mark but GONE, which marking leaves as remembered.
    const auto none = ticked.marking({});
    EXPECT_EQ(answers(none), (QList<bool>{false, false, true, false, false}));
    EXPECT_TRUE(none.internetServiceIDs().isEmpty());
    EXPECT_NE(base, ticked);
    // Marking a value with its own internetServiceIDs gives back an equal value.
    EXPECT_EQ(base, base.marking(base.internetServiceIDs()));
}

TEST(InternetMarks, StoredFormRoundTrips)
{
    const auto marks = InternetMarks::reconciled(std::nullopt, std::nullopt,
        {{"A", noTag, QStringLiteral("en0"), true}, {"V", 1010, QStringLiteral("en5"), false},
            {"P", noTag, noDevice, true}});
    // An absent tag or device leaves its key out of the stored map.
    const QVariantList stored = marks.stored();
    EXPECT_EQ(stored[0].toMap(), (QVariantMap{{"id", "A"}, {"internet", true}, {"device", "en0"}}));
    EXPECT_EQ(stored[1].toMap(),
        (QVariantMap{{"id", "V"}, {"internet", false}, {"tag", 1010}, {"device", "en5"}}));
    EXPECT_EQ(stored[2].toMap(), (QVariantMap{{"id", "P"}, {"internet", true}}));
    EXPECT_EQ(InternetMarks::marksFromStored(stored), marks.marks());
}

TEST(InternetMarks, ReadingStoredSkipsUnreadableElements)
{
    // A survives with its wrongly typed tag and device dropped. An empty or missing id, a missing
    // or non-bool internet, or a non-map element drops the whole element. A tag of 20.0 reads as
    // 20, and a QVariantHash reads like a map.
    const QVariantList stored{
        QVariantMap{{"id", "A"}, {"internet", true}, {"tag", "10"}, {"device", 5}},
        QVariantMap{{"id", ""}, {"internet", true}},
        QVariantMap{{"internet", true}},
        QVariantMap{{"id", "B"}},
        QVariantMap{{"id", "C"}, {"internet", 1}},
        QVariant(QStringLiteral("D")),
        QVariantMap{{"id", "E"}, {"internet", false}, {"tag", 20.0}},
        QVariantHash{{"id", "H"}, {"internet", true}, {"device", "en1"}},
    };
    EXPECT_EQ(InternetMarks::marksFromStored(stored),
        (QList<Mark>{{"A", noTag, noDevice, true}, {"E", 20, noDevice, false},
            {"H", noTag, QStringLiteral("en1"), true}}));
    // Only a list is read: anything else gives nullopt. An empty list gives an empty list, which
    // reconciled treats as stored memory rather than none.
    EXPECT_EQ(InternetMarks::marksFromStored(QVariant()), std::nullopt);
    EXPECT_EQ(InternetMarks::marksFromStored(QVariantMap{{"id", "A"}}), std::nullopt);
    EXPECT_EQ(InternetMarks::marksFromStored(QVariantList()), QList<Mark>());
}

} // namespace
