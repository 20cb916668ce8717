/*
 * Holds the address plan used for new VLANs and moves it between typed fields, a compact JSON form
 * and the user defaults. decode accepts two forms: the current object with one key per octet, and
 * an older object with one dotted "prefix" text. storedPlan tells which form was read, so load can
 * write the current form back at once. address builds the dotted address from the fields, taking
 * the third octet from the VLAN tag when octet3 is blank. example falls back to a pattern that
 * shows what is still missing.
 */
#include "VLANKit/AddressPlan.h"
#include "VLANKit/StoredAddressPlan.h"

#include "VLANKit/JsonRead.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "platform/StrictJson.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <utility>

namespace
{

// Only the numeric characters, the first three of them. Typed plans held stray letters and
// spaces in older versions; digits of any script count, as the octet check sorts them out.
QString cleaned(const QString& text)
{
    return TextRules::leadingNumerals(text, 3);
}

QString pieceOr(const QStringList& pieces, qsizetype index, const QString& fallback)
{
    // An absent piece yields the fallback instead of indexing past the end. fromPrefix passes an
    // empty fallback, so a prefix of "10" leaves octet2 and octet3 empty.
    return index < pieces.size() ? pieces[index] : fallback;
}

bool isBlank(const QString& text)
{
    // Whitespace-only text counts as blank, so an octet3 holding only spaces still takes the third
    // octet from the tag.
    return TextRules::trimmedWhitespace(text).isEmpty();
}

} // namespace

AddressPlan AddressPlan::fromPrefix(const QString& prefix, const QString& host)
{
    // Empty pieces are dropped, so "192..10" reads as 192 and 10 with no third piece. The pieces
    // are not cleaned, and a missing first or second piece stays empty rather than taking 192 or
    // 168 as decode does.
    const QStringList pieces = prefix.split(u'.', Qt::SkipEmptyParts);
    AddressPlan plan;
    plan.octet1 = pieceOr(pieces, 0, {});
    plan.octet2 = pieceOr(pieces, 1, {});
    plan.octet3 = pieceOr(pieces, 2, {});
    plan.host = host;
    // The mask always starts as the default here; only decode takes a stored mask.
    plan.subnetMask = kDefaultSubnetMask.toString();
    return plan;
}

QByteArray AddressPlan::encode() const
{
    const QJsonObject object{{QStringLiteral("octet1"), octet1}, {QStringLiteral("octet2"), octet2},
        {QStringLiteral("octet3"), octet3}, {QStringLiteral("host"), host},
        {QStringLiteral("subnetMask"), subnetMask}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

AddressPlan AddressPlan::decode(const QByteArray& data)
{
    platform::JsonSyntaxError error;
    const QJsonDocument document = platform::parseJson(data, &error);
    // A non-empty reason marks a syntax failure, and its offset goes into the message so the bad
    // spot can be found.
    if (!error.reason.isEmpty())
        throw VLANError::operationFailed(QStringLiteral("The address plan isn't valid JSON: ")
            % error.reason % QStringLiteral(" at offset ") % QString::number(error.offset) % u'.');
    if (!document.isObject())
        throw VLANError::operationFailed(QStringLiteral("The address plan isn't a JSON object."));
    const QJsonObject object = document.object();
    const JsonRead::Reader in(object, {});
    // Every key read is type-checked before any is used, as one decode. "prefix" belongs to
    // the older form only: beside "octet1" it is not read at all, whatever it holds.
    const auto mask = in.optionalString(QStringLiteral("subnetMask"));
    const auto host = in.optionalString(QStringLiteral("host"));
    const auto o1 = in.optionalString(QStringLiteral("octet1"));
    const auto o2 = in.optionalString(QStringLiteral("octet2"));
    const auto o3 = in.optionalString(QStringLiteral("octet3"));
    const auto prefix = o1 ? std::nullopt : in.optionalString(QStringLiteral("prefix"));

    AddressPlan plan;
    // A missing or null mask takes the default, but an empty string is kept as empty;
    // maskForEmptyField covers that case later.
    plan.subnetMask = mask.value_or(kDefaultSubnetMask.toString());
    plan.host = cleaned(host.value_or(QString()));
    if (o1) {
        plan.octet1 = cleaned(*o1);
        plan.octet2 = cleaned(o2.value_or(QString()));
        plan.octet3 = cleaned(o3.value_or(QString()));
    } else {
        // Older form: a prefix of "10.20" gives 10, 20 and a blank third octet. With no prefix at
        // all, the first two octets fall back to 192 and 168, the struct's own defaults.
        const QStringList pieces = prefix.value_or(QString()).split(u'.', Qt::SkipEmptyParts);
        plan.octet1 = pieces.size() > 0 ? cleaned(pieces[0]) : QStringLiteral("192");
        plan.octet2 = pieces.size() > 1 ? cleaned(pieces[1]) : QStringLiteral("168");
        plan.octet3 = pieces.size() > 2 ? cleaned(pieces[2]) : QString();
    }
    return plan;
}

namespace
{

// The stored plan and whether it is stored in the older form; none when nothing usable is
// stored.
std::optional<std::pair<AddressPlan, bool>> storedPlan(const platform::UserDefaults& defaults)
{
    const QVariant stored = defaults.object(AddressPlan::defaultsKey);
    // Anything not stored as bytes, including an absent key, counts as nothing stored.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray data = stored.toByteArray();
    try {
        const AddressPlan plan = AddressPlan::decode(data);
        // decode succeeded, so the data is a JSON object.
        const bool older = !platform::parseJson(data).object().contains(u"octet1");
        return std::pair{plan, older};
    } catch (const VLANError&) {
        // Unreadable data is treated as absent, so load falls back to the defaults instead of
        // throwing.
        return std::nullopt;
    }
}

} // namespace

AddressPlan AddressPlan::load(platform::UserDefaults& defaults)
{
    const auto stored = storedPlan(defaults);
    if (!stored)
        return AddressPlan();
    // A plan read from the older form is saved back in the current form before it is returned, so
    // the next load finds "octet1".
    if (stored->second)
        stored->first.save(defaults);
    return stored->first;
}

AddressPlan readStoredAddressPlan(const platform::UserDefaults& defaults)
{
    // Unlike load, this never writes back, so it works on read-only defaults.
    const auto stored = storedPlan(defaults);
    return stored ? stored->first : AddressPlan();
}

void AddressPlan::save(platform::UserDefaults& defaults) const
{
    defaults.set(defaultsKey, encode());
}

QString AddressPlan::maskForEmptyField() const
{
    return subnetMask.isEmpty() ? kDefaultSubnetMask.toString() : subnetMask;
}

QString AddressPlan::prefix() const
{
    QString text = octet1 % u'.' % octet2;
    if (!octet3.isEmpty())
        text += u'.' % octet3;
    return text;
}

bool AddressPlan::isUsable() const
{
    // The host must read as an octet too; octet3 may be blank, in which case the tag supplies it.
    return TextRules::octet(octet1) && TextRules::octet(octet2) && TextRules::octet(host)
        && (isBlank(octet3) || TextRules::octet(octet3));
}

bool AddressPlan::pinsSubnet() const
{
    return !isBlank(octet3);
}

std::optional<qint64> AddressPlan::thirdOctet(qint64 tag)
{
    if (tag < 1)
        return std::nullopt;
    // Tag 20 gives 20 and tag 4010 gives 10. When the last three digits exceed 255, the last two
    // digits are used instead, so 300 gives 0 and 1299 gives 99.
    const qint64 r = tag % 1000;
    return r <= 255 ? r : tag % 100;
}

bool AddressPlan::usesFallback(qint64 tag)
{
    // True exactly when thirdOctet takes its last-two-digits branch, e.g. for tag 300 or 1299.
    return tag >= 1 && tag % 1000 >= 256;
}

std::optional<QString> AddressPlan::address(std::optional<qint64> tag) const
{
    const auto first = TextRules::octet(octet1);
    const auto second = TextRules::octet(octet2);
    const auto last = TextRules::octet(host);
    if (!first || !second || !last)
        return std::nullopt;
    std::optional<qint64> third;
    // With a blank octet3, the tag supplies the third octet, and no tag or a tag below 1 yields no
    // address. A non-blank octet3 that doesn't read as an octet also yields none.
    if (isBlank(octet3)) {
        if (tag)
            third = thirdOctet(*tag);
    } else if (const auto fixed = TextRules::octet(octet3)) {
        third = *fixed;
    }
    if (!third)
        return std::nullopt;
    // The address is built from the parsed numbers, not from the typed text.
    return QString::number(*first) % u'.' % QString::number(*second) % u'.'
        % QString::number(*third) % u'.' % QString::number(*last);
}

QString AddressPlan::example(qint64 tag) const
{
    if (const auto text = address(tag))
        return *text;
    // The fallback pattern shows the prefix as held; a host that is typed but is not an octet
    // appears as typed, and an empty host appears as "N".
    QString pattern = prefix() % u'.';
    if (isBlank(octet3))
        pattern += QStringLiteral("—.");
    return pattern % (host.isEmpty() ? QStringLiteral("N") : host);
}
