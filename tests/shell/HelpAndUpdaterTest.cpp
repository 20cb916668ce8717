/*
 * Tests the help panel and the update checker. The help tests check the fixed list of sections,
 * the small markup that helpTextHtml turns into HTML, and the version line in the panel header.
 * The updater tests store a feed address in user defaults and check which addresses allow a check,
 * how dotted versions compare, one full check against a local feed file, and how readFeed handles
 * odd or broken feeds.
 */
#include "TempRoot.h"

#include "platform/UserDefaults.h"
#include "VLANKit/TextRules.h"
#include "shell/HelpText.h"
#include "shell/HelpView.h"
#include "shell/Updater.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

TEST(HelpView, HoldsTheNineSections)
{
    const std::vector<HelpSection>& sections = helpSections();
    const QStringList titles{QStringLiteral("Two tabs"),
        QStringLiteral("Setting up several machines"), QStringLiteral("Adapters and VLANs"),
        QStringLiteral("The address plan"), QStringLiteral("Adapter names"),
        QStringLiteral("Service order"), QStringLiteral("Locations"),
        QStringLiteral("What it needs"), QStringLiteral("Before anything is written")};
    // The number of paragraphs in each section, in the same order as the titles.
    const int counts[] = {3, 3, 7, 4, 3, 7, 4, 4, 2};
    ASSERT_EQ(sections.size(), 9u);
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].title, titles[int(i)]);
        EXPECT_EQ(sections[i].texts.size(), counts[i]) << sections[i].title.toStdString();
    }
    EXPECT_EQ(sections[8].texts[1],
        QStringLiteral("Changes land as a single transaction — all of them, or none."));
}

TEST(HelpView, RendersBoldAndCodeWithoutTheirMarkers)
{
    // The input mixes both markers with raw HTML, so the test can see the markers turn into tags
    // while the raw characters come out escaped.
    const QString html = helpTextHtml(
        QStringLiteral(
            "In their place its row says **Add to Dunmere Shows 2 to enter its settings…**, "
            "the `system.preferences.network` right <b>&"),
        QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<b>Add to Dunmere Shows 2 to enter its settings…</b>")));
    // Code text becomes a span whose font family is the second argument, quoted inside the style
    // attribute.
    EXPECT_TRUE(
        html.contains(QStringLiteral("DejaVu Sans Mono'\">system.preferences.network</span>")));
    EXPECT_FALSE(html.contains(QStringLiteral("**")));
    EXPECT_FALSE(html.contains(QLatin1Char('`')));
    // The literal <b>& from the input is escaped, so it shows as text and does not start a bold
    // run.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;&amp;")));
    QTextDocument document;
    document.setHtml(html);
    // Once QTextDocument renders the HTML, no asterisk from the bold markers is left in the
    // visible text.
    EXPECT_FALSE(document.toPlainText().contains(QLatin1Char('*')));
}

TEST(HelpView, HeaderCarriesTheBundleVersion)
{
    // The test binary sits beside the Info.json the build writes.
    EXPECT_EQ(HelpView::version(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(HelpView::versionLine().startsWith(QStringLiteral("Version 1.0.0 · ")));
    // The panel's labels carry the app name, the tagline and the same version line that the static
    // method builds.
    HelpView view;
    EXPECT_EQ(view.minimumSize(), QSize(560, 520));
    QStringList texts;
    for (QLabel* label : view.findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Kestrune")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Bulk VLAN management for macOS")));
    EXPECT_TRUE(texts.contains(HelpView::versionLine()));
}

TEST(Updater, CanCheckOnlyWithAUsableFeedAddress)
{
    TempRoot root;
    // In these rows only https and file addresses are usable. A missing or empty value, plain
    // http, ftp, a bare file name and a number all leave checking off.
    const struct {
        QVariant stored;
        bool canCheck;
    } table[] = {
        {QVariant(), false},
        {QStringLiteral(""), false},
        {QStringLiteral("https://updates.example.org/kestrune.json"), true},
        {QStringLiteral("http://updates.example.org/kestrune.json"), false},
        {QStringLiteral("ftp://updates.example.org/kestrune.json"), false},
        {QStringLiteral("file:///tmp/feed.json"), true},
        {QStringLiteral("kestrune.json"), false},
        {QVariant(42), false},
    };
    for (const auto& row : table) {
        // Each value is stored before a new controller is made, so canCheck is judged on what that
        // controller reads.
        platform::UserDefaults::standard().set(UpdaterController::feedKey, row.stored);
        UpdaterController updater;
        EXPECT_EQ(updater.canCheck(), row.canCheck) << row.stored.toString().toStdString();
    }
}

TEST(Updater, ComparesDottedVersions)
{
    // Versions compare part by part as numbers, and missing parts count as zero. For example,
    // 1.2.0 comes before 1.10.0 because 2 is less than 10, and 1.0 equals 1.0.0. A part that is
    // not a plain non-negative number, or an empty string, gives no order.
    const struct {
        const char* a;
        const char* b;
        std::optional<int> order;
    } table[] = {
        {"1.0.0", "1.0.0", 0},
        {"1.0", "1.0.0", 0},
        {"1.2.0", "1.10.0", -1},
        {"2", "1.9.9", 1},
        {"1.0.1", "1.0", 1},
        {"1.x", "1.0", std::nullopt},
        {"", "1.0", std::nullopt},
        {"-1", "1", std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(UpdaterController::compareVersions(
                      QString::fromLatin1(row.a), QString::fromLatin1(row.b)),
            row.order)
            << row.a << " vs " << row.b;
}

TEST(Updater, AUserAskedCheckTellsWhetherANewerVersionExists)
{
    TempRoot root;
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed.json"));
    QFile file(feed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The feed offers 1.4.2 against the build's 1.0.0, so the check must report a newer version
    // along with its download address.
    file.write(R"json({"version": "1.4.2", "url": "https://kestrune.example.org/download"})json");
    file.close();
    platform::UserDefaults::standard().set(
        UpdaterController::feedKey, QUrl::fromLocalFile(feed).toString());

    UpdaterController updater;
    ASSERT_TRUE(updater.canCheck());
    QSignalSpy checked(&updater, &UpdaterController::checked);
    QSignalSpy flag(&updater, &UpdaterController::canCheckChanged);
    // Starting a check turns canCheck off until the result arrives, so checked fires only once
    // even though checkForUpdates is called twice.
    updater.checkForUpdates();
    EXPECT_FALSE(updater.canCheck());
    updater.checkForUpdates(); // ignored while one is under way
    ASSERT_TRUE(checked.wait(5000));
    EXPECT_EQ(checked.count(), 1);
    const auto result = checked.at(0).at(0).value<UpdateCheck>();
    EXPECT_TRUE(result.succeeded);
    EXPECT_TRUE(result.newer);
    EXPECT_EQ(result.message,
        QStringLiteral("Kestrune 1.4.2 is available; this is 1.0.0. Get it from "
                       "https://kestrune.example.org/download"));
    EXPECT_TRUE(updater.canCheck());
    // canCheckChanged fires twice: off when the check starts and on again when it ends.
    EXPECT_EQ(flag.count(), 2);
}

TEST(Updater, ReadsAFeedWithoutTrustingIt)
{
    const auto same
        = UpdaterController::readFeed(R"json({"version": "1.0.0"})json", QStringLiteral("1.0.0"));
    EXPECT_TRUE(same.succeeded);
    EXPECT_FALSE(same.newer);
    EXPECT_EQ(same.message, QStringLiteral("Kestrune 1.0.0 is the newest version."));
    // A newer version is still reported, but the download address with a javascript scheme is
    // dropped and where is left empty.
    const auto odd = UpdaterController::readFeed(
        R"json({"version": "2.0", "url": "javascript:alert(1)"})json", QStringLiteral("1.0.0"));
    EXPECT_TRUE(odd.newer);
    EXPECT_TRUE(odd.where.isEmpty());
    const auto junk = UpdaterController::readFeed("<html>", QStringLiteral("1.0.0"));
    EXPECT_FALSE(junk.succeeded);
    // An escape JSON does not have is not read as some other address.
    const auto escaped = UpdaterController::readFeed(
        R"json({"version": "2.0", "url": "https://kestrune\.example.org"})json",
        QStringLiteral("1.0.0"));
    // The failure message quotes the JSON parser's own error along with its offset.
    EXPECT_FALSE(escaped.succeeded);
    EXPECT_EQ(escaped.message,
        QStringLiteral("Couldn't check for updates: the update feed isn't valid JSON (invalid "
                       "escape sequence at offset 43)."));
    // A version a feed pads with line breaks still compares; the message quotes it on one
    // line.
    const auto padded = UpdaterController::readFeed(
        R"json({"version": "\n2.0\u2028"})json", QStringLiteral("1.0.0"));
    // The whole message is checked, so a line break carried over from the version would fail here.
    EXPECT_FALSE(TextRules::hasControlCharacters(padded.message)) << padded.message.toStdString();
}
