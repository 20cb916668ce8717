// The one name rule at the store: every writer that stages a name refuses one the rule keeps
// out, as it would be stored (a VLAN's with its adapter's label), and nothing reaches the file.

#include "StoreTestSupport.h"

#include "VLANKit/TextRules.h"

using namespace storetest;

namespace
{

// The two messages the name rule gives, as the refusals below expect them.
const QString kTooLong = QStringLiteral("Name can't be longer than 255 characters.");
const QString kControl = QStringLiteral("Name can't contain control characters.");
// What the user pasted into a Location's Rename… field.
const QString kReversed = QStringLiteral("Sho\u202Ew\nNet");

// Pads with 'x' up to a total length. For example, padded("50 - ", 250) returns 250 characters.
// The length must not be shorter than start.
QString padded(const QString& start, qsizetype length)
{
    return start + QString(length - start.size(), u'x');
}

struct RefusedName {
    // Used as the test's name and by PrintTo.
    const char* label;
    // Makes a stored VLAN's name long before the session opens, when not empty.
    QString vlan40Name;
    // Like vlan40Name, for the VLAN on vlan0 (tag 10).
    QString vlan10Name;
    // Stages a change that the rule must refuse, either at once or at commit.
    std::function<void(VLANStore&)> write;
    QString message;
};

// Lets gtest print a row by its label instead of its bytes.
void PrintTo(const RefusedName& row, std::ostream* os)
{
    *os << row.label;
}

class NameRule : public StoreShow, public ::testing::WithParamInterface<RefusedName>
{
};

TEST_P(NameRule, RefusedByEveryWriterAndNothingWritten)
{
    const RefusedName& row = GetParam();
    // Writes the long stored names, when given, as the DisplayName of vlan3 and vlan0 before the
    // store opens.
    editPreferences(root, [&](QJsonObject& prefs) {
        for (const auto& stored : {std::pair{QStringLiteral("vlan3"), row.vlan40Name},
                 std::pair{QStringLiteral("vlan0"), row.vlan10Name}}) {
            const QString& name = stored.second;
            if (!name.isEmpty())
                editEach(prefs, QStringLiteral("VLANs"), QStringLiteral("DeviceName"), stored.first,
                    [&](QJsonObject& vlan) { vlan.insert(QStringLiteral("DisplayName"), name); });
        }
    });
    const QString file = root.file(QStringLiteral("preferences.json"));
    const QByteArray before = fileBytes(file);
    Writable store;
    std::optional<VLANError::Kind> kind;
    // Commit runs inside the lambda, so a refusal at staging or at commit both count. The catch
    // records the kind and rethrows, so errorOf still sees the message.
    const QString message = errorOf([&] {
        try {
            row.write(*store);
            store->commit();
        } catch (const VLANError& error) {
            kind = error.kind();
            throw;
        }
    });
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(kind, VLANError::Kind::nameRefused);
    // A refusal leaves the preferences file byte for byte as it was.
    EXPECT_EQ(fileBytes(file), before);
}

Plan planOn(const QString& adapter, const PlannedChange& change)
{
    return Plan{adapter, {change}};
}

// Dereferences without a check, so the tag must exist in the store.
VLANRecord recordOf(VLANStore& store, qint64 tag)
{
    return *byTag(store.vlans(), tag);
}

// "40 - Internet (en0)" at the ceiling: 255 characters with its label, so "(DOCK)" is one too
// many.
const QString kFullOnEn0 = padded(QStringLiteral("40 - Internet "), 249) + QStringLiteral(" (en0)");
// "10 - Stage (DOCK)" at the ceiling, so a longer label is one too many.
const QString kFullOnDock = padded(QStringLiteral("10 - Stage "), 248) + QStringLiteral(" (DOCK)");
// Moving a VLAN keeps its name but swaps the label. kFullOnEn0 is 249 + " (en0)" (6) = 255, and on
// en5 " (DOCK)" (7) makes 256.
const QString kMoved = QStringLiteral("VLAN 40 (vlan3) on en5, named with its adapter\u2019s "
                                      "label: Name can't be longer than 255 characters. "
                                      "Nothing was written.");

INSTANTIATE_TEST_SUITE_P(Store, NameRule,
    ::testing::Values(RefusedName{"CreateWithLabelPastCeiling", {}, {},
                          [](VLANStore& s) {
                              // 250 characters alone pass; " (DOCK)" takes the stored name to 257.
                              s.createVLAN(50, padded(QStringLiteral("50 - "), 250),
                                  QStringLiteral("en5"), IPConfig(), true);
                          },
                          kTooLong},
        RefusedName{"CreateInAPlanWithLabelPastCeiling", {}, {},
            [](VLANStore& s) {
                // The same 250 + 7 = 257 overflow, refused when it arrives through a plan.
                s.stage(planOn(QStringLiteral("en5"),
                    PlannedChange::CreateVLAN{
                        50, padded(QStringLiteral("50 - "), 250), IPConfig(), true}));
            },
            kTooLong},
        RefusedName{"CreateWithControlCharacter", {}, {},
            [](VLANStore& s) {
                s.createVLAN(50, QStringLiteral("50 - ") + kReversed, QStringLiteral("en5"),
                    IPConfig(), true);
            },
            kControl},
        RefusedName{"RenameVLANTooLong", {}, {},
            [](VLANStore& s) { s.renameVLAN(10, QStringLiteral("vlan0"), QString(256, u'n')); },
            kTooLong},
        RefusedName{"RenameVLANWithControlCharacter", {}, {},
            [](VLANStore& s) {
                // kReversed holds U+202E and a newline, and both are control characters.
                s.stage(planOn(QStringLiteral("\u2014"),
                    PlannedChange::Rename{10, QStringLiteral("vlan0"),
                        QStringLiteral("10 - Stage (DOCK)"), kReversed}));
            },
            kControl},
        RefusedName{"ReparentCarriesExistingNamePastCeiling", kFullOnEn0, {},
            [](VLANStore& s) { s.reparent(recordOf(s, 40), QStringLiteral("en5")); }, kMoved},
        RefusedName{"ReparentInAPlanCarriesExistingNamePastCeiling", kFullOnEn0, {},
            [](VLANStore& s) {
                // The plan moves vlan3 from en0 to en5, carrying its full-length name onto the
                // longer label.
                const VLANRecord record = recordOf(s, 40);
                s.stage(planOn(QStringLiteral("en5"),
                    PlannedChange::Reparent{record, QStringLiteral("en0"), QStringLiteral("en5")}));
            },
            kMoved},
        RefusedName{"AdapterRenameCarriesItsVLANsPastCeiling", {}, kFullOnDock,
            [](VLANStore& s) {
                // DOCKING is 3 characters longer than DOCK, so kFullOnDock (248 + 7 = 255) becomes
                // 258, and the message names vlan0 on en5.
                s.stage(planOn(QStringLiteral("\u2014"),
                    PlannedChange::RenameAdapter{
                        QStringLiteral("en5"), QStringLiteral("DOCK"), QStringLiteral("DOCKING")}));
            },
            QStringLiteral("VLAN 10 (vlan0) on en5, named with its adapter\u2019s label: Name "
                           "can't be longer than 255 characters. Nothing was written.")},
        RefusedName{"AdapterRenameTooLong", {}, {},
            [](VLANStore& s) {
                // The 300-character label is refused on its own, before any VLAN name is counted.
                s.stage(planOn(QStringLiteral("\u2014"),
                    PlannedChange::RenameAdapter{
                        QStringLiteral("en5"), QStringLiteral("DOCK"), QString(300, u'a')}));
            },
            kTooLong},
        RefusedName{"AdapterRenameWithControlCharacter", {}, {},
            [](VLANStore& s) { s.renameAdapter(QStringLiteral("en5"), kReversed); }, kControl},
        RefusedName{"CreateLocationTooLong", {}, {},
            [](VLANStore& s) { s.createLocation(QString(300, u'L'), true); }, kTooLong},
        RefusedName{"CreateLocationWithControlCharacter", {}, {},
            [](VLANStore& s) { s.createLocation(kReversed, false); }, kControl},
        RefusedName{"CopyLocationTooLong", {}, {},
            [](VLANStore& s) { s.duplicateLocation(QStringLiteral("Studio"), QString(300, u'L')); },
            kTooLong},
        RefusedName{"RenameLocationWithControlCharacter", {}, {},
            [](VLANStore& s) { s.renameLocation(QStringLiteral("Studio"), kReversed); }, kControl},
        RefusedName{"RenameLocationTooLong", {}, {},
            [](VLANStore& s) {
                // A 1,000-character cut form and a typed letter, as a field once wrote it.
                s.renameLocation(
                    QStringLiteral("Studio"), QString(999, u'L') + QStringLiteral("\u2026b"));
            },
            kTooLong}),
    [](const testing::TestParamInfo<RefusedName>& info) { return std::string(info.param.label); });

// The ceiling counts characters as stored: 255 pass with the label, a character outside the
// Basic Multilingual Plane counts once, and the label's brackets are not counted twice.
TEST_F(StoreShow, NameAtTheCeilingIsWrittenWithItsLabel)
{
    Writable store;
    // 248 + " (DOCK)" (7) = 255, exactly at the ceiling.
    const QString atCeiling = padded(QStringLiteral("50 - "), 255 - 7);
    store->createVLAN(50, atCeiling, QStringLiteral("en5"), IPConfig(), true);
    // Each emoji takes two UTF-16 units, so the string's size() is 510 while the rule counts 255
    // characters.
    QString astral;
    for (int i = 0; i < 255; ++i)
        astral += QStringLiteral("\U0001F600");
    store->renameVLAN(10, QStringLiteral("vlan0"), astral);
    store->commit();
    VLANStore read;
    EXPECT_EQ(byTag(read.vlans(), 50)->name, atCeiling + QStringLiteral(" (DOCK)"));
    EXPECT_EQ(byTag(read.vlans(), 10)->name.size(), 510);
    // The stored name, label included, passes the rule when checked directly.
    EXPECT_FALSE(TextRules::nameProblem(byTag(read.vlans(), 50)->name));
}

} // namespace
