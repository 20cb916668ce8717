/*
 * Checks AdapterNaming on adapter records for en5. label takes the first space-separated word of
 * the service name, and gives the BSD name when that name is blank, missing or the same as the
 * display name. stripped drops a trailing "(label)" for a known label. compose replaces that part
 * or appends one.
 */
#include "VLANKit/AdapterNaming.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

AdapterRecord adapter(
    std::optional<QString> serviceName, QString displayName = "USB 10/100/1000 LAN")
{
    // Every record has the BSD name en5, which is what label falls back to.
    return AdapterRecord{"en5", std::move(displayName), std::move(serviceName), true};
}

TEST(AdapterNaming, Label)
{
    EXPECT_EQ(AdapterNaming::label(adapter(QStringLiteral("DONGLE USB"))), "DONGLE");
    EXPECT_EQ(AdapterNaming::label(adapter(QStringLiteral("  DOCK  left"))), "DOCK");
    EXPECT_EQ(AdapterNaming::label(adapter(QStringLiteral("USB 10/100/1000 LAN"))), "en5");
    EXPECT_EQ(AdapterNaming::label(adapter(QStringLiteral("   "))), "en5");
    EXPECT_EQ(AdapterNaming::label(adapter(QString())), "en5");
    EXPECT_EQ(AdapterNaming::label(adapter(std::nullopt)), "en5");
    // Only the space character splits words.
    EXPECT_EQ(AdapterNaming::label(adapter(QStringLiteral("A\tB C"))), "A\tB");
}

TEST(AdapterNaming, StrippedAndComposed)
{
    const QSet<QString> known{"en5", "DONGLE", "DOCK"};
    struct Case {
        QString name;
        QString stripped;
    };
    // Only a trailing "(label)" with a known label in matching case is removed, with spaces and
    // tabs around the name trimmed. The newline before "(DOCK)" stays.
    const Case cases[] = {
        {"1010 - Control (DONGLE)", "1010 - Control"},
        {" \t1010 - Control (DONGLE)  ", "1010 - Control"},
        {"1010 - Control (en5) (DONGLE)", "1010 - Control (en5)"},
        {"1010 - Control (Stage)", "1010 - Control (Stage)"},
        {"1010 - Control (dongle)", "1010 - Control (dongle)"},
        {"(DOCK)", ""},
        {"Control DOCK)", "Control DOCK)"},
        {"Control\n(DOCK)", "Control\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdapterNaming::stripped(c.name, known), c.stripped) << c.name.toStdString();

    EXPECT_EQ(
        AdapterNaming::compose("1010 - Control (en5)", "DONGLE", known), "1010 - Control (DONGLE)");
    // A label already there leaves the name as it is, and an empty label only strips it. "en7" is
    // not in the known set yet is still appended to "Video".
    EXPECT_EQ(AdapterNaming::compose("1010 - Control (DONGLE)", "DONGLE", known),
        "1010 - Control (DONGLE)");
    EXPECT_EQ(AdapterNaming::compose("1010 - Control (DONGLE)", "", known), "1010 - Control");
    EXPECT_EQ(AdapterNaming::compose("Video", "en7", known), "Video (en7)");
}

} // namespace
