/*
 * Tests argument handling for the modes and the proofs in this process, without starting the
 * binary: KestruneMain::chooseMode, RenderProof::parse, name and usageText, readWholeNumber,
 * RenderProof::draft, and DriveProof::fromArguments. Most tests pair a list of arguments with the
 * expected result in a table and loop over it, putting the arguments into every failure message.
 * args builds each list with a program path in front, the same shape QCoreApplication::arguments
 * gives.
 */
#include "main/KestruneMain.h"
#include "model/Draft.h"
#include "proof/DriveProof.h"
#include "proof/RenderProof.h"

#include "VLANKit/AddressPlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The first entry stands for the program itself, so the parsers under test must skip it, as they
// would in a real start.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList result{QStringLiteral("/opt/Kestrune/kestrune")};
    for (const char* a : list)
        result.append(QString::fromUtf8(a));
    return result;
}

} // namespace

TEST(KestruneMain, ChoosesTheModeFromWholeArguments)
{
    using KestruneMain::Mode;
    const struct {
        QStringList arguments;
        bool care;
        Mode mode;
    } table[] = {
        {args({}), true, Mode::windowed},
        {args({"--no-care"}), false, Mode::windowed},
        {args({"--no-care", "--render", "help", "out.png"}), false, Mode::render},
        {args({"--render", "current", "a.png", "--drive-proof"}), true, Mode::render},
        {args({"--drive-proof", "--render", "x"}), true, Mode::render},
        {args({"--drive-proof"}), true, Mode::driveProof},
        {args({"--drive-proof", "--work", "w.png", "--no-care"}), false, Mode::driveProof},
        {args({"--frobnicate", "-render", "--RENDER", "--no-care=1"}), true, Mode::windowed},
        {args({"--render=help"}), true, Mode::windowed},
    };
    for (const auto& row : table) {
        const auto choice = KestruneMain::chooseMode(row.arguments);
        EXPECT_EQ(choice.care, row.care) << row.arguments.join(' ').toStdString();
        EXPECT_EQ(choice.mode, row.mode) << row.arguments.join(' ').toStdString();
    }
}

TEST(RenderProof, RecognisesARequestOrAUsageError)
{
    using Kind = RenderProofParsed::Kind;
    const struct {
        QStringList arguments;
        Kind kind;
    } table[] = {
        {args({}), Kind::none},
        {args({"--drive-proof"}), Kind::none},
        {args({"--render"}), Kind::usage},
        {args({"--render", "current"}), Kind::usage},
        {args({"--render", "Current", "out.png"}), Kind::usage},
        {args({"--render", "nothing", "out.png"}), Kind::usage},
        {args({"--render", "help", "out.png"}), Kind::request},
        {args({"--width", "900", "--render", "add", "out.png"}), Kind::request},
    };
    for (const auto& row : table)
        EXPECT_EQ(RenderProof::parse(row.arguments).kind, row.kind)
            << row.arguments.join(' ').toStdString();
    // Each surface name parses and comes back unchanged from name(), so parse and name stay in
    // step.
    for (const char* name : {"current", "add", "new", "rename", "order", "reorder", "import",
             "result", "more", "help"}) {
        const auto parsed = RenderProof::parse(args({"--render", name, "x.png"}));
        ASSERT_TRUE(parsed.request) << name;
        EXPECT_EQ(RenderProof::name(parsed.request->surface), QString::fromLatin1(name));
    }
}

TEST(RenderProof, UsageTextIsOneLineOf349Bytes)
{
    const QByteArray usage = RenderProof::usageText().toUtf8();
    // 349 counts UTF-8 bytes, not characters, so a non-ASCII character in the text adds more than
    // one to the count.
    EXPECT_EQ(usage.size(), 349);
    EXPECT_TRUE(usage.endsWith("[--project FILE]\n"));
    EXPECT_EQ(usage.count('\n'), 1);
    EXPECT_TRUE(usage.contains("[--draft TAG,NAME,dhcp|manual]\xE2\x80\xA6 [--edit DEVICE]"));
}

TEST(RenderProof, TakesOptionValuesOnlyAfterTheOutputPath)
{
    // Width 900 comes before --render and is not taken; after the path, width ends at 1600 and
    // height stays at its 760 default, since "abc" is no number.
    const auto proof = *RenderProof::parse(
        args({"--width", "900", "--render", "add", "pics/out.png", "--width", "1600", "--height",
            "abc", "--width", "2000", "--appearance", "LIGHT", "--draft", "1010,Control",
            "--location", "Dunmere Shows 2", "--draft", "1012,Video,manual", "--name", "--failed",
            "--message", "one\\ntwo\\\\n", "--edit"}))
                            .request;
    EXPECT_EQ(proof.surface, RenderProof::Surface::add);
    EXPECT_EQ(proof.output, QStringLiteral("pics/out.png"));
    EXPECT_EQ(proof.width, 1600);
    EXPECT_EQ(proof.height, 760);
    // "LIGHT" leaves dark on, so appearance values are case-sensitive.
    EXPECT_TRUE(proof.dark);
    EXPECT_EQ(proof.drafts,
        QStringList({QStringLiteral("1010,Control"), QStringLiteral("1012,Video,manual")}));
    EXPECT_EQ(proof.location, QStringLiteral("Dunmere Shows 2"));
    // --name takes the next argument as its value even when it looks like an option, so --failed
    // stays off.
    EXPECT_EQ(proof.newName, QStringLiteral("--failed"));
    EXPECT_FALSE(proof.failed);
    // Traced: the text one\ntwo\\n gives "one", a newline, "two", a backslash, a newline; each
    // backslash-n pair becomes a newline and the backslash before it stays.
    EXPECT_EQ(proof.message, QStringLiteral("one\ntwo\\\n"));
    // --edit with nothing after it leaves edit empty.
    EXPECT_FALSE(proof.edit.has_value());
    EXPECT_FALSE(proof.host.has_value());
}

TEST(RenderProof, ReadsFlagsAndDefaults)
{
    const auto defaults = *RenderProof::parse(args({"--render", "current", "o.png"})).request;
    EXPECT_EQ(defaults.width, 1340);
    EXPECT_EQ(defaults.height, 760);
    EXPECT_TRUE(defaults.dark);
    EXPECT_FALSE(
        defaults.adaptersOnly || defaults.switchNow || defaults.sampleHardware || defaults.failed);

    const auto flags = *RenderProof::parse(
        args({"--failed", "--render", "new", "o.png", "--appearance", "light", "--adapters-only",
            "--switch-now", "--sample-hardware", "--failed", "--name", "Studio", "--host", "21"}))
                            .request;
    EXPECT_FALSE(flags.dark);
    EXPECT_TRUE(flags.adaptersOnly && flags.switchNow && flags.sampleHardware && flags.failed);
    EXPECT_EQ(flags.newName, QStringLiteral("Studio"));
    // --host is kept as text, not turned into a number.
    EXPECT_EQ(flags.host, QStringLiteral("21"));
}

TEST(RenderProof, ReadsSizesTheWayTheCLocaleDoes)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } table[] = {
        {"1600", 1600},
        {"1600.5", 1600.5},
        {"1e3", 1000},
        {"-5", -5},
        {"0x10", 16},
        {"", std::nullopt},
        {" 1600", std::nullopt},
        {"1600 ", std::nullopt},
        {"16px", std::nullopt},
        {"1600,5", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(readWholeNumber(QString::fromLatin1(row.text)), row.value) << row.text;
    // inf and nan are returned, not refused; the run tests show the render then turning them down
    // as sizes.
    EXPECT_TRUE(std::isinf(*readWholeNumber(QStringLiteral("inf"))));
    EXPECT_TRUE(std::isnan(*readWholeNumber(QStringLiteral("nan"))));
}

TEST(RenderProof, MakesBuildRowsFromDraftSpecs)
{
    AddressPlan plan;
    plan.host = QStringLiteral("21");
    // A spec with no comma gives no row at all.
    EXPECT_EQ(RenderProof::draft(QStringLiteral("1010"), plan), nullptr);
    const auto dhcp = RenderProof::draft(QStringLiteral(" 1010 ,Control"), plan);
    ASSERT_TRUE(dhcp);
    // The tag keeps its spaces, while the name after the comma is taken as written.
    EXPECT_EQ(dhcp->tag(), QStringLiteral(" 1010 "));
    EXPECT_EQ(dhcp->name(), QStringLiteral("Control"));
    EXPECT_EQ(dhcp->mode(), IPMode::dhcp);
    // An empty name is allowed, the mode matches in any case, and a fourth field is ignored.
    const auto manual = RenderProof::draft(QStringLiteral("1012,,MaNuAl,extra"), plan);
    ASSERT_TRUE(manual);
    EXPECT_TRUE(manual->name().isEmpty());
    EXPECT_EQ(manual->mode(), IPMode::manual);
    // The plan's host 21 supplies the last part of the manual address.
    EXPECT_EQ(manual->address(), QStringLiteral("192.168.12.21"));
    EXPECT_EQ(RenderProof::draft(QStringLiteral("1013,Sound,dhcp"), plan)->mode(), IPMode::dhcp);
}

TEST(DriveProof, ReadsItsArguments)
{
    // Without --drive-proof there is no drive proof, even with --work.
    EXPECT_FALSE(DriveProof::fromArguments(args({"--work", "x"})).has_value());
    // --work as the last argument leaves no work path and does not fail.
    const auto plain = *DriveProof::fromArguments(args({"--drive-proof", "--work"}));
    EXPECT_FALSE(plain.noCare);
    EXPECT_FALSE(plain.work.has_value());
    const auto odd
        = *DriveProof::fromArguments(args({"--drive-proof", "--work", "--no-care", "--work", "b"}));
    EXPECT_TRUE(odd.noCare);
    ASSERT_TRUE(odd.work.has_value());
    EXPECT_TRUE(odd.work->endsWith(QStringLiteral("/--no-care")));
}
