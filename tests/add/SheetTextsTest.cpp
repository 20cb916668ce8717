// The sheets' texts and measures that need no widget: the plan sentence and symbols, the
// result lines and width, the import preview and host filter, the new Location details and
// the adapter name preview.

#include "VLANKit/Models.h"
#include "add/ImportProfileSheet.h"
#include "add/NewLocationSheet.h"
#include "add/PlanSheet.h"
#include "add/RenameAdapterSheet.h"
#include "add/ResultSheet.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QFontMetricsF>

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A plan for en5 holding `changes` CreateVLAN entries. The sentence depends only on the count, so
// every change is of one kind.
Plan planOf(qsizetype changes)
{
    Plan plan{QStringLiteral("en5"), {}};
    for (qsizetype i = 0; i < changes; ++i)
        plan.changes.append(PlannedChange::CreateVLAN{});
    return plan;
}

// A profile entry with tag 10 and the given name, mode and address; the other IP fields keep their
// defaults.
ProfileEntry entry(const QString& name, IPMode mode, const std::optional<QString>& address)
{
    ProfileEntry e;
    e.tag = 10;
    e.name = name;
    e.ip.mode = mode;
    e.ip.address = address;
    return e;
}

} // namespace

TEST(PlanSheetTexts, SentenceCountsEveryChangeAndKeepsThese)
{
    const struct {
        qsizetype count;
        const char* text;
    } table[] = {
        {0,
            "Nothing has been changed yet. These 0 changes will be applied to en5 as a single "
            "transaction."},
        {1,
            "Nothing has been changed yet. These 1 change will be applied to en5 as a single "
            "transaction."},
        {2,
            "Nothing has been changed yet. These 2 changes will be applied to en5 as a single "
            "transaction."},
    };
    // Only the noun follows the count: 0 and 2 take "changes", 1 takes "change". "These" stays for
    // every count.
    for (const auto& row : table)
        EXPECT_EQ(PlanSheet::sentence(planOf(row.count)), QString::fromUtf8(row.text));
    // An interface named by an em dash still appears unchanged in the sentence.
    Plan edits{QStringLiteral("—"), {PlannedChange::SetEnabled{}}};
    EXPECT_TRUE(PlanSheet::sentence(edits).contains(QStringLiteral(" applied to — as")));
}

// A plan's lines are told apart at a glance by what a change does: changes that do the same
// thing share a symbol, changes that do different things never do, and every symbol is drawn.
TEST(PlanSheetTexts, ChangesThatDoTheSameThingShareASymbolThatIsDrawn)
{
    using K = PlannedChange::Kind;
    // Kinds that do the same thing share a family. Each family's first kind gives the symbol that
    // every other member must match.
    const QList<QList<K>> families{{K::createVLAN}, {K::reparent},
        {K::retag, K::setServiceIP, K::setIPv6, K::setDNS}, {K::setEnabled, K::setServiceEnabled},
        {K::removeVLAN, K::removeService}, {K::rename, K::renameAdapter},
        {K::addService, K::addAdapterService}, {K::setHardware}};
    QSet<QString> seen;
    int kinds = 0;
    for (const QList<K>& family : families) {
        const QString symbol = Symbols::forChange(family.first());
        // has() confirms the symbol is drawn. `seen` makes sure no two families share a symbol.
        EXPECT_TRUE(Symbols::has(symbol)) << symbol.toStdString();
        EXPECT_FALSE(seen.contains(symbol)) << symbol.toStdString();
        seen.insert(symbol);
        for (const K kind : family) {
            EXPECT_EQ(Symbols::forChange(kind), symbol) << int(kind);
            ++kinds;
        }
    }
    // 1+1+4+2+2+2+2+1 kinds across the eight families makes 15, so the count proves each kind was
    // listed once.
    EXPECT_EQ(kinds, 15); // every kind of change is in one family
}

TEST(ResultSheetTexts, SplitsAtEveryLineFeedKeepingEmptyLines)
{
    const struct {
        const char* message;
        QStringList lines;
    } table[] = {
        {"", {QString()}},
        {"Built 10.", {QStringLiteral("Built 10.")}},
        {"a\n\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\n", {QStringLiteral("a"), QString()}},
        {"\na", {QString(), QStringLiteral("a")}},
        {"same\nsame", {QStringLiteral("same"), QStringLiteral("same")}},
        {"100% %1 %s", {QStringLiteral("100% %1 %s")}},
    };
    // Splitting keeps empty pieces. "" gives one empty line, "a\n" gives "a" and an empty line,
    // and "a\n\nb" gives three lines. Percent signs pass through as plain text, not as format
    // arguments.
    for (const auto& row : table)
        EXPECT_EQ(ResultSheet::lines(QString::fromUtf8(row.message)), row.lines) << row.message;
}

TEST(ResultSheetTexts, WidthFollowsTheWidestLineWithinItsBounds)
{
    // With no lines, one empty line or a short line, the width stays at its 360 floor.
    EXPECT_EQ(ResultSheet::width({}), 360);
    EXPECT_EQ(ResultSheet::width({QString()}), 360);
    EXPECT_EQ(ResultSheet::width({QStringLiteral("Done.")}), 360);
    const QFontMetricsF metrics(Theme::font(13));
    // Grow a line until it measures past 316 points: the sheet then follows it, rounded up.
    QString line = QStringLiteral("Built");
    while (metrics.horizontalAdvance(line) <= 400)
        line += QStringLiteral(" 1010 - Control (DOCK)");
    // The expected width is the widest line's advance rounded up, plus 44. For example, a line of
    // 431.2 points gives 432 + 44 = 476, which lies under the 680 ceiling.
    const double expected = std::ceil(metrics.horizontalAdvance(line)) + 44;
    EXPECT_EQ(ResultSheet::width({QStringLiteral("short"), line, QStringLiteral("x")}),
        std::min(680.0, expected));
    // Three copies of a line past 400 points measure over 1200, so the width holds at 680.
    EXPECT_EQ(ResultSheet::width({line + line + line}), 680);
}

TEST(ImportSheetTexts, PreviewListsManualAddressesBeforeAndAfter)
{
    Profile profile;
    profile.entries
        = {entry(QStringLiteral("Control"), IPMode::manual, QStringLiteral("10.0.1.12")),
            entry(QStringLiteral("Video"), IPMode::dhcp, std::nullopt),
            entry(QStringLiteral("Bare"), IPMode::manual, std::nullopt),
            entry(QStringLiteral("Odd"), IPMode::manual, QStringLiteral("10.1")),
            entry(QStringLiteral("Control"), IPMode::manual, QStringLiteral("10.0.1.12"))};
    using Line = ImportProfileSheet::PreviewLine;
    const QList<Line> moved{
        {QStringLiteral("Control"), QStringLiteral("10.0.1.12"), QStringLiteral("10.0.1.40")},
        {QStringLiteral("Odd"), QStringLiteral("10.1"), QStringLiteral("10.1")},
        {QStringLiteral("Control"), QStringLiteral("10.0.1.12"), QStringLiteral("10.0.1.40")}};
    EXPECT_EQ(ImportProfileSheet::preview(profile, QStringLiteral(" 40\t")), moved);
    // An empty, out-of-range or non-numeric host still gives the same three lines, with each
    // address left unchanged.
    for (const char* unusable : {"", "999", "abc"}) {
        const QList<Line> same = ImportProfileSheet::preview(profile, QString::fromUtf8(unusable));
        ASSERT_EQ(same.size(), 3) << unusable;
        EXPECT_EQ(same[0].after, QStringLiteral("10.0.1.12")) << unusable;
    }
}

TEST(ImportSheetTexts, HostFilterKeepsTheFirstThreeNumberCharacters)
{
    const struct {
        QString typed;
        QString kept;
    } table[] = {
        {QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("1234"), QStringLiteral("123")},
        {QStringLiteral("192.168.1.20"), QStringLiteral("192")},
        {QStringLiteral(".a-+ 7"), QStringLiteral("7")},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("٣٤٥٦"), QStringLiteral("٣٤٥")}, // Arabic-Indic digits
        {QStringLiteral("½x²"), QStringLiteral("½²")}, // other numerals
        {QString::fromUcs4(U"𝟏𝟐𝟑𝟒"), QString::fromUcs4(U"𝟏𝟐𝟑")}, // outside the BMP: whole
        {QString::fromUcs4(U"1𝟐3"), QString::fromUcs4(U"1𝟐3")},
    };
    for (const auto& row : table) {
        // Numeric characters of any script are kept in order, up to three, and everything else is
        // dropped. A character outside the BMP counts as one and is kept whole, so 𝟏𝟐𝟑𝟒 gives 𝟏𝟐𝟑
        // and the result stays valid UTF-16.
        const QString kept = ImportProfileSheet::hostDigits(row.typed);
        EXPECT_EQ(kept, row.kept) << row.typed.toStdString();
        EXPECT_TRUE(kept.isValidUtf16()) << row.typed.toStdString();
    }
}

TEST(NewLocationTexts, StartsAndTheirDetails)
{
    using Start = AppModel::LocationStart;
    // The last field matches the VLAN counts the details state: Automatic 0, Show 1, Big 12.
    const QList<LocationRecord> locations{{QStringLiteral("Automatic"), {}, true, 5, 0},
        {QStringLiteral("Show"), {}, false, 8, 1}, {QStringLiteral("Big"), {}, false, 9, 12}};
    // With no Locations the only start is adapters only. Otherwise there is one copy start per
    // Location, in order, with adapters only last.
    EXPECT_EQ(NewLocationSheet::starts({}), QList<Start>{Start::adaptersOnly()});
    EXPECT_EQ(NewLocationSheet::starts(locations),
        (QList<Start>{Start::copy(QStringLiteral("Automatic")), Start::copy(QStringLiteral("Show")),
            Start::copy(QStringLiteral("Big")), Start::adaptersOnly()}));
    const QString head = QStringLiteral("Every adapter and VLAN in ");
    const QString middle = QStringLiteral(
        " comes across with its address, DNS, IPv6, on or off, and its place in the order. ");
    const QString tail = QStringLiteral(" A VPN is not copied: its own app adds it.");
    const struct {
        const char* name;
        const char* count;
    } table[] = {{"Automatic", "It has no VLANs in it yet."}, {"Show", "It has 1 VLAN."},
        {"Big", "It has 12 VLANs."}, {"Gone", "It has no VLANs in it yet."}};
    for (const auto& row : table) {
        const QString name = QString::fromUtf8(row.name);
        // The same fixed words surround each name. 0 reads "no VLANs in it yet", 1 reads "1 VLAN"
        // and 12 reads "12 VLANs". Gone, absent from the list, reads as having none.
        EXPECT_EQ(NewLocationSheet::detail(Start::copy(name), locations),
            head + name + middle + QString::fromUtf8(row.count) + tail);
    }
    EXPECT_EQ(NewLocationSheet::detail(Start::adaptersOnly(), locations),
        QStringLiteral("A service for each attached adapter, on DHCP, and no VLANs. The VLANs "
                       "on this Mac can be added to it afterwards, and new ones built into it."));
}

TEST(RenameAdapterTexts, PreviewTakesTheFirstWord)
{
    // en7 as the model lists it, and as an adapter the model no longer lists.
    const AdapterRecord en7{
        QStringLiteral("en7"), QStringLiteral("USB 10/100/1000 LAN"), std::nullopt, true};
    const struct {
        const char* typed;
        const char* label;
        const char* unlisted;
    } table[] = {{"", "en7", "en7"}, {" \n ", "en7", "en7"}, {"Dock", "Dock", "Dock"},
        {"  Stage left dongle ", "Stage", "Stage"}, {"Tab\tword more", "Tab\tword", "Tab\tword"},
        {"\nFOH\n", "FOH", "FOH"},
        // The hardware name again is no name of its own: the BSD name stays the label.
        {"USB 10/100/1000 LAN", "en7", "USB"}, {" USB 10/100/1000 LAN\n", "en7", "USB"},
        {"USB 10/100/1000 LAN 2", "USB", "USB"}};
    for (const auto& row : table) {
        const QString typed = QString::fromUtf8(row.typed);
        // The label is the first space-separated word of the trimmed text, with a tab kept inside
        // the word. Empty or blank text falls back to en7. Given the record, the hardware name
        // typed again, even padded, stays en7. Without a record it reads "USB", and "LAN 2" makes
        // a name of its own.
        EXPECT_EQ(RenameAdapterSheet::previewLabel(&en7, QStringLiteral("en7"), typed),
            QString::fromUtf8(row.label))
            << row.typed;
        EXPECT_EQ(RenameAdapterSheet::previewLabel(nullptr, QStringLiteral("en7"), typed),
            QString::fromUtf8(row.unlisted))
            << row.typed;
    }
}
