/*
 * Holds the help text as an ordered list of sections, each a heading followed by its paragraphs,
 * and turns one paragraph's light markup into HTML. Double asterisks become bold and backticks
 * become a span in a given font family, with all other text escaped.
 */
#include "shell/HelpText.h"

#include <QRegularExpression>

// Built on the first call and kept for the life of the process; every call returns the same
// vector, in the order the sections are written.
const std::vector<HelpSection>& helpSections()
{
    // Paragraphs carry only two marks, double asterisks for bold and backticks for code, which
    // helpTextHtml converts. Anything else, such as arrows, ellipses and dashes, is shown as
    // written.
    static const std::vector<HelpSection> sections{
        {QStringLiteral("Two tabs"),
            {
                QStringLiteral("**Current** is what the Location in use holds now: its adapters, "
                               "its VLANs, and the order they rank in. Every change there is to "
                               "something that already exists."),
                QStringLiteral("**Add VLANs** is VLANs to build into that Location. Nothing on it "
                               "exists until **Build VLANs…** is confirmed. The window then goes "
                               "to Current, where the new VLANs are. Under the rows it lists the "
                               "VLANs this Mac already has, to read; they are changed on Current."),
                QStringLiteral("The Location in the bar is the one this Mac is using, and the one "
                               "both tabs are about. Choosing another in the menu switches the Mac "
                               "to it, after asking."),
            }},
        {QStringLiteral("Setting up several machines"),
            {
                QStringLiteral(
                    "Build the VLANs once, then **Save Project…** on Current — to a thumb drive "
                    "alongside the app, if you're walking between machines."),
                QStringLiteral(
                    "On each machine, **Open Project…** on Add VLANs, and it asks which host octet "
                    "this Mac takes. It lists the octets already assigned, suggests the next free "
                    "one, and refuses one another Mac has claimed."),
                QStringLiteral("Your claim is written back into the project file, so the fifth "
                               "machine knows what the first four were given."),
            }},
        {QStringLiteral("Adapters and VLANs"),
            {
                QStringLiteral("An adapter is a row like a VLAN: its name, IPv4, IPv6 and whether "
                               "it is on. Its DNS servers and search domains are under **More…**."),
                QStringLiteral("**Add adapter…** above the adapters gives the Location a service "
                               "for an attached adapter it doesn't have yet. **More…** on an "
                               "adapter takes it out again; the adapter itself stays on the Mac."),
                QStringLiteral(
                    "MTU, speed and duplex are under **More…** too, beside what the link is "
                    "running at now. They are set while the adapter is attached, from what its "
                    "driver offers. A VLAN takes an MTU; Wi-Fi's are left to macOS."),
                QStringLiteral("A row on DHCP shows, in grey, the address it holds right now."),
                QStringLiteral("The mark beside a name is the row's state, in the words and "
                               "colours System Settings uses: green for **Connected**, yellow for "
                               "**Self-assigned IP**, red for **Not connected**, grey for "
                               "**Inactive**. It follows the network as cables go in and out. A "
                               "row that is off is dimmed, so the ones that are on stand out."),
                QStringLiteral("IPv6 is Automatic, Link-local only or Off. New VLANs are built "
                               "Automatic, as macOS does."),
                QStringLiteral(
                    "An edited row shows **Save**; **Save all…** applies every edited row "
                    "together. Either lists what will change before anything is written, and so do "
                    "**Turn on…** and **Turn off…** for the ticked rows."),
            }},
        {QStringLiteral("The address plan"),
            {
                QStringLiteral("A VLAN's tag carries its subnet: **1010 → 192.168.10.N**, 1012 → "
                               "192.168.12.N."),
                QStringLiteral(
                    "Leave the third octet empty to derive it from the tag. Type a number there to "
                    "pin the subnet instead, and the tag stops contributing."),
                QStringLiteral("The last octet is this machine, and it's the only thing that "
                               "differs between machines on the same project."),
                QStringLiteral(
                    "Switching a row to Manual fills the address in from the plan. Type over it "
                    "and the row stops tracking the plan; clear the field and it starts again."),
            }},
        {QStringLiteral("Adapter names"),
            {
                QStringLiteral("A VLAN is named for the adapter it sits on — **1010 - Control "
                               "(DONGLE)**. That suffix is part of the real name, so it shows in "
                               "System Settings too, and it's rewritten whenever the VLAN moves."),
                QStringLiteral("The label is the first word of the adapter's name. Two identical "
                               "USB adapters report the same hardware name, so naming them is the "
                               "only way to tell the dock from the dongle — Kestrune will flag one "
                               "that's unnamed or too long and rename it for you."),
                QStringLiteral("Renaming applies in every Location, and brings every VLAN on that "
                               "adapter into line at the same time."),
            }},
        {QStringLiteral("Service order"),
            {
                QStringLiteral("**Service order…** at the foot of Current opens the order. The "
                               "line beside it says whether any VLAN is ranked above your internet "
                               "connection as things stand."),
                QStringLiteral("Order decides which service carries the default route, so a VLAN "
                               "ranked too high takes the internet down."),
                QStringLiteral("The recommended order puts anything ticked as **Internet** on top, "
                               "then physical adapters, then closed VLANs. With Wi-Fi switched off "
                               "at a venue, the internet VLAN takes over as the next one down."),
                QStringLiteral("Wi-Fi starts out ticked, and so does a VLAN whose name says "
                               "Internet. A tick you set or clear is kept on this Mac, also when "
                               "the VLAN is deleted and built again."),
                QStringLiteral(
                    "A new service — a VLAN, or an adapter added to the Location — is placed at "
                    "the bottom, so a fresh one can never outrank your internet path."),
                QStringLiteral("A VPN is not counted as an adapter: it has no device of its own "
                               "for a VLAN to take the internet from."),
                QStringLiteral("Drag a row to override anything the policy gets wrong. The new "
                               "order is written straight away."),
            }},
        {QStringLiteral("Locations"),
            {
                QStringLiteral("VLAN interfaces are global to the Mac, but the network services "
                               "holding their IP addresses belong to one Location."),
                QStringLiteral("Keeping a show's VLANs in their own Location leaves your everyday "
                               "setup untouched. **New…** beside the Location menu makes one, as a "
                               "copy of a Location you have or with the attached adapters only. "
                               "**New Location…** at the foot of the menu asks the same."),
                QStringLiteral(
                    "A VLAN with no service in the Location has no settings there to show. In "
                    "their place its row says **Add to Dunmere Shows 2 to enter its settings…**, "
                    "which gives it a service there, on DHCP, at the bottom of the order."),
                QStringLiteral("The Location menu switches the Mac to the Location you choose. "
                               "**Rename…** renames the one in use. **Delete…** lists the others: "
                               "the one in use can't be deleted."),
            }},
        {QStringLiteral("What it needs"),
            {
                QStringLiteral("You must be an **administrator** — writing network configuration "
                               "needs the `system.preferences.network` right. macOS asks once per "
                               "login, sometimes not at all."),
                QStringLiteral("macOS 14 or later. The app is a universal binary, so it runs on "
                               "Apple Silicon and Intel."),
                QStringLiteral("Carrying it on a drive: any format a Mac reads will do — APFS, Mac "
                               "OS Extended, exFAT or FAT32. Keep your projects in a folder called "
                               "**Kestrune Projects** beside the app, which is where **Open "
                               "Project…** and **Save Project…** start."),
                QStringLiteral("Kestrune closes when its drive is pulled, and anything typed and "
                               "not saved goes with it. To eject the drive, quit Kestrune first: "
                               "macOS will not eject a drive an app is running from."),
            }},
        {QStringLiteral("Before anything is written"),
            {
                QStringLiteral(
                    "Every change is previewed first. Building shows the full list; editing a row "
                    "confirms in that row; deleting confirms and names what goes."),
                QStringLiteral("Changes land as a single transaction — all of them, or none."),
            }},
    };
    // A reference to the function-local static, valid until the process ends.
    return sections;
}

// Example with codeFamily Mono: "needs the `x` right" becomes "needs the <span
// style="font-family:'Mono'">x</span> right".
QString helpTextHtml(const QString& markdown, const QString& codeFamily)
{
    // Non-greedy, so "**A** and **B**" gives two bold runs rather than one running from the first
    // mark to the last. The dot does not match a line break, so a bold run cannot cross one, and a
    // run needs at least one character between the marks.
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    // At least one character between the backticks; a lone backtick or an empty pair stays as
    // written.
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    // Escaping comes first, so a <, > or & in the text shows as itself and cannot open a tag.
    // Asterisks and backticks are untouched by it, so the marks survive for the replacements.
    // Example: "a < b **c**" becomes "a &lt; b <b>c</b>".
    QString html = markdown.toHtmlEscaped();
    // Bold is replaced before code, so asterisk marks inside backticks also turn bold and end up
    // inside the code span.
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    // The family name is escaped too before it goes into the style attribute; \1 keeps the text
    // that stood between the backticks.
    html.replace(code,
        QStringLiteral("<span style=\"font-family:'") + codeFamily.toHtmlEscaped()
            + QStringLiteral("'\">\\1</span>"));
    // The result is an HTML fragment for a single paragraph, with no surrounding document
    // elements.
    return html;
}
