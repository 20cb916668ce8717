// Reading preferences.json straight from its bytes. A file of a show-sized machine holds tens of
// thousands of small objects; a full JSON parse builds and later frees a tree node for each,
// which costs more than the reading itself. This reader takes the fields the records need and
// leaves every object it does not look into as a span of the file (StoredObject), parsed only
// when somebody asks for it.
//
// It is strict and modest: it accepts only JSON it is sure the full parser reads the same way,
// in the layout the writer makes, and gives up on anything else (an escape in a key, a number
// it cannot read exactly, a wrong type, deep nesting, another layout). The file is then read by
// the full parser, which also gives the messages for what is wrong.

#include "PreferencesData.h"

#include "PlatformFiles.h"
#include "StoredForm.h"

#include <QJsonDocument>

#include <cstring>
#include <limits>

namespace platform::detail
{

namespace
{

// Thrown when the reader is unsure; never escapes this file.
struct Unsure {
};

constexpr int kDeepest = 64;

class Scan
{
public:
    Scan(const char* begin, const char* end)
        : m_begin(begin)
        , m_p(begin)
        , m_end(end)
    {
    }

    qsizetype at() const { return m_p - m_begin; }
    bool atEnd()
    {
        whitespace();
        return m_p == m_end;
    }

    void whitespace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\t' || *m_p == '\r'))
            ++m_p;
    }

    bool take(char c)
    {
        whitespace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    void expect(char c)
    {
        if (!take(c))
            throw Unsure{};
    }

    bool next(char c)
    {
        whitespace();
        return m_p != m_end && *m_p == c;
    }

    bool takeWord(const char* word, qsizetype size)
    {
        whitespace();
        if (m_end - m_p < size || std::memcmp(m_p, word, size_t(size)) != 0)
            return false;
        m_p += size;
        return true;
    }

    bool takeNull() { return takeWord("null", 4); }

    // The bytes between the quotes of a string; `escaped` says whether they hold an escape.
    QByteArrayView rawString(bool* escaped)
    {
        expect('"');
        const char* start = m_p;
        *escaped = false;
        while (true) {
            if (m_p == m_end)
                throw Unsure{};
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            if (c < 0x20)
                throw Unsure{};
            if (c == '\\') {
                *escaped = true;
                m_p += 2;
                if (m_p > m_end)
                    throw Unsure{};
                continue;
            }
            if (c >= 0x80) {
                utf8Sequence();
                continue;
            }
            ++m_p;
        }
        const QByteArrayView bytes(start, m_p - start);
        ++m_p;
        return bytes;
    }

    QString string()
    {
        bool escaped = false;
        const QByteArrayView bytes = rawString(&escaped);
        return escaped ? unescaped(bytes) : textFromUtf8(bytes);
    }

    // A key, which this reader takes only unescaped.
    QByteArrayView key()
    {
        bool escaped = false;
        const QByteArrayView bytes = rawString(&escaped);
        if (escaped)
            throw Unsure{};
        expect(':');
        return bytes;
    }

    // A whole number written as one: no fraction, no exponent, at most 18 digits.
    qint64 whole()
    {
        whitespace();
        const bool negative = m_p != m_end && *m_p == '-';
        if (negative)
            ++m_p;
        const char* start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        const qsizetype digits = m_p - start;
        if (digits == 0 || digits > 18 || (digits > 1 && *start == '0'))
            throw Unsure{};
        qint64 value = 0;
        for (const char* d = start; d != m_p; ++d)
            value = value * 10 + (*d - '0');
        // A fraction, an exponent or a negative zero may be read as a double elsewhere.
        if ((m_p != m_end && (*m_p == '.' || *m_p == 'e' || *m_p == 'E'))
            || (negative && value == 0))
            throw Unsure{};
        return negative ? -value : value;
    }

    // Passes over a number, which must read the same in any parser: no exponent, and few
    // enough digits to stand exactly in a double when it has a fraction.
    void number()
    {
        if (*m_p == '-')
            ++m_p;
        const char* start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        qsizetype digits = m_p - start;
        if (digits == 0 || digits > 18 || (digits > 1 && *start == '0'))
            throw Unsure{};
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            const char* fraction = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == fraction)
                throw Unsure{};
            digits += m_p - fraction;
            if (digits > 15)
                throw Unsure{};
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E'))
            throw Unsure{};
    }

    void skipValue(int depth = 0)
    {
        whitespace();
        if (m_p == m_end || depth > kDeepest)
            throw Unsure{};
        switch (*m_p) {
        case '{':
            members([&](QByteArrayView) { skipValue(depth + 1); });
            return;
        case '[':
            elements([&] { skipValue(depth + 1); });
            return;
        case '"': {
            bool escaped = false;
            const QByteArrayView bytes = rawString(&escaped);
            if (escaped)
                unescaped(bytes);
            return;
        }
        case 't':
            if (!takeWord("true", 4))
                throw Unsure{};
            return;
        case 'f':
            if (!takeWord("false", 5))
                throw Unsure{};
            return;
        case 'n':
            if (!takeNull())
                throw Unsure{};
            return;
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) {
                number();
                return;
            }
            throw Unsure{};
        }
    }

    // Where the object that starts here and that `read` reads stands.
    template <typename Read> StoredSpan span(Read read)
    {
        if (!next('{'))
            throw Unsure{};
        const qsizetype start = at();
        read();
        return {start, at() - start};
    }

    template <typename Member> void members(Member member)
    {
        expect('{');
        if (take('}'))
            return;
        do {
            member(key());
        } while (take(','));
        expect('}');
    }

    bool standsAt(char c) const { return m_p != m_end && *m_p == c; }

    // Takes `text` exactly as it stands here.
    bool takeExactly(QByteArrayView text)
    {
        if (m_end - m_p < text.size() || QByteArrayView(m_p, text.size()) != text)
            return false;
        m_p += text.size();
        return true;
    }

    template <typename Element> void elements(Element element)
    {
        expect('[');
        if (take(']'))
            return;
        do {
            element();
        } while (take(','));
        expect(']');
    }

    // Whether the bytes before `at` end with `text`.
    bool precededBy(qsizetype at, QByteArrayView text) const
    {
        return at >= text.size() && QByteArrayView(m_begin + at - text.size(), text.size()) == text;
    }

private:
    // One UTF-8 sequence of two to four bytes, well formed.
    void utf8Sequence()
    {
        const int length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_p),
            reinterpret_cast<const unsigned char*>(m_end));
        if (length == 0)
            throw Unsure{};
        m_p += length;
    }

    // The four hex digits of a \u escape.
    static char16_t hex4(const char* p)
    {
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p[i];
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                throw Unsure{};
            value = char16_t(value * 16 + digit);
        }
        return value;
    }

    // The text of string bytes holding escapes. A lone surrogate is left to the full parser.
    static QString unescaped(QByteArrayView bytes)
    {
        QString out;
        out.reserve(bytes.size());
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        const char* run = p;
        while (p != end) {
            if (*p != '\\') {
                ++p;
                continue;
            }
            out.append(textFromUtf8(QByteArrayView(run, p - run)));
            if (end - p < 2)
                throw Unsure{};
            const char c = p[1];
            p += 2;
            switch (c) {
            case '"':
            case '\\':
            case '/':
                out.append(QLatin1Char(c));
                break;
            case 'b':
                out.append(QLatin1Char('\b'));
                break;
            case 'f':
                out.append(QLatin1Char('\f'));
                break;
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'u': {
                if (end - p < 4)
                    throw Unsure{};
                const char16_t unit = hex4(p);
                p += 4;
                if (QChar::isLowSurrogate(unit))
                    throw Unsure{};
                out.append(QChar(unit));
                if (QChar::isHighSurrogate(unit)) {
                    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
                        throw Unsure{};
                    const char16_t low = hex4(p + 2);
                    if (!QChar::isLowSurrogate(low))
                        throw Unsure{};
                    out.append(QChar(low));
                    p += 6;
                }
                break;
            }
            default:
                throw Unsure{};
            }
            run = p;
        }
        out.append(textFromUtf8(QByteArrayView(run, p - run)));
        return out;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

// Which known keys a record has had, so that a repeated one sends the file to the full parser.
class Seen
{
public:
    void mark(int bit)
    {
        if (m_bits & (1u << bit))
            throw Unsure{};
        m_bits |= 1u << bit;
    }

    bool has(int bit) const { return m_bits & (1u << bit); }

private:
    unsigned m_bits = 0;
};

std::optional<QString> optText(Scan& scan)
{
    if (scan.takeNull())
        return std::nullopt;
    if (!scan.next('"'))
        throw Unsure{};
    return scan.string();
}

QString needText(Scan& scan)
{
    std::optional<QString> text = optText(scan);
    if (!text)
        throw Unsure{};
    return *text;
}

bool flag(Scan& scan, bool fallback)
{
    if (scan.takeNull())
        return fallback;
    if (scan.takeWord("true", 4))
        return true;
    if (scan.takeWord("false", 5))
        return false;
    throw Unsure{};
}

std::optional<StoredObject> optObject(Scan& scan, const QByteArray& file)
{
    if (scan.takeNull())
        return std::nullopt;
    const StoredSpan span = scan.span([&] { scan.skipValue(); });
    return StoredObject(file, span.at, span.size);
}

// A list that may be null (then empty).
template <typename Element> void list(Scan& scan, Element element)
{
    if (!scan.takeNull())
        scan.elements(element);
}

ProtocolData protocolFrom(Scan& scan, const QByteArray& file)
{
    ProtocolData p;
    bool hasType = false;
    Seen seen;
    const StoredSpan span = scan.span([&] {
        scan.members([&](QByteArrayView key) {
            if (key == storedform::kType) {
                seen.mark(0);
                p.type = needText(scan);
                hasType = true;
            } else if (key == storedform::kEnabled) {
                seen.mark(1);
                p.enabled = flag(scan, true);
            } else if (key == storedform::kConfiguration) {
                seen.mark(2);
                p.configuration = optObject(scan, file);
            } else {
                scan.skipValue();
            }
        });
    });
    if (!hasType)
        throw Unsure{};
    p.raw = StoredObject(file, span.at, span.size);
    return p;
}

void interfaceFrom(Scan& scan, ServiceData& s)
{
    if (scan.takeNull())
        return;
    Seen seen;
    std::optional<QString> type;
    scan.members([&](QByteArrayView key) {
        if (key == storedform::kDeviceName) {
            seen.mark(0);
            s.interfaceBSD = needText(scan);
        } else if (key == storedform::kType) {
            seen.mark(1);
            type = optText(scan);
        } else {
            scan.skipValue();
        }
    });
    if (!s.interfaceBSD)
        throw Unsure{};
    s.interfaceType = type.value_or(QString());
}

ServiceData serviceFrom(Scan& scan, const QByteArray& file)
{
    ServiceData s;
    Seen seen;
    scan.members([&](QByteArrayView key) {
        if (key == storedform::kServiceID) {
            seen.mark(0);
            s.id = needText(scan);
        } else if (key == storedform::kName) {
            seen.mark(1);
            s.name = optText(scan);
        } else if (key == storedform::kEnabled) {
            seen.mark(2);
            s.enabled = flag(scan, true);
        } else if (key == storedform::kInterface) {
            seen.mark(3);
            interfaceFrom(scan, s);
        } else if (key == storedform::kInterfaceConfiguration) {
            seen.mark(4);
            s.interfaceConfiguration = optObject(scan, file);
        } else if (key == storedform::kProtocols) {
            seen.mark(5);
            list(scan, [&] { s.protocols.append(protocolFrom(scan, file)); });
        } else {
            scan.skipValue();
        }
    });
    if (s.id.isNull())
        throw Unsure{};
    return s;
}

SetData setFrom(Scan& scan)
{
    SetData set;
    Seen seen;
    scan.members([&](QByteArrayView key) {
        if (key == storedform::kSetID) {
            seen.mark(0);
            set.id = needText(scan);
        } else if (key == storedform::kName) {
            seen.mark(1);
            set.name = optText(scan);
        } else if (key == storedform::kServices) {
            seen.mark(2);
            list(scan, [&] {
                if (!scan.next('"'))
                    throw Unsure{};
                const QString id = scan.string();
                if (!set.members.contains(id)) {
                    set.services.append(id);
                    set.members.insert(id);
                }
            });
        } else if (key == storedform::kServiceOrder) {
            seen.mark(3);
            if (scan.takeNull())
                return;
            QVariantList order;
            scan.elements([&] {
                if (!scan.next('"'))
                    throw Unsure{};
                order.append(scan.string());
            });
            set.serviceOrder = std::move(order);
        } else {
            scan.skipValue();
        }
    });
    if (set.id.isNull())
        throw Unsure{};
    return set;
}

VLANData vlanFrom(Scan& scan)
{
    VLANData v;
    Seen seen;
    bool hasTag = false;
    scan.members([&](QByteArrayView key) {
        if (key == storedform::kDeviceName) {
            seen.mark(0);
            v.bsdName = needText(scan);
        } else if (key == storedform::kTag) {
            seen.mark(1);
            const qint64 tag = scan.whole();
            if (tag < 0 || tag > 65535)
                throw Unsure{};
            v.tag = int(tag);
            hasTag = true;
        } else if (key == storedform::kPhysicalDevice) {
            seen.mark(2);
            v.physical = needText(scan);
        } else if (key == storedform::kDisplayName) {
            seen.mark(3);
            v.displayName = optText(scan);
        } else {
            scan.skipValue();
        }
    });
    if (v.bsdName.isNull() || !hasTag || v.physical.isNull())
        throw Unsure{};
    return v;
}

// One of the three long lists of the top-level object `key`, laid out as the writer lays it
// out: the list's line, then each record on lines of its own, indented two steps, closing on a
// line of its own at that indentation; `read` reads one record.
template <typename Read> void storedList(Scan& scan, QByteArrayView key, Read read)
{
    using namespace storedform;
    scan.whitespace();
    // The key's line up to the list: `"key": [` less the bracket and the line's end.
    const QByteArray line = kTopKey.toByteArray() + key + kListOpen.chopped(2);
    if (!scan.precededBy(scan.at(), line) || !scan.takeExactly(kListOpen.last(2)))
        throw Unsure{};
    if (scan.takeExactly(kListClose))
        return;
    while (true) {
        if (!scan.takeExactly(kRecordIndent) || !scan.standsAt('{'))
            throw Unsure{};
        read();
        if (scan.takeExactly("\n") && scan.takeExactly(kListClose))
            return;
        if (!scan.takeExactly(kRecordSeparator))
            throw Unsure{};
    }
}

// The record `read` reads, keeping where its bytes stand in `file` and those bytes as its
// object.
template <typename Read> auto storedRecord(Scan& scan, const QByteArray& file, Read read)
{
    decltype(read()) record;
    const StoredSpan span = scan.span([&] { record = read(); });
    if (!scan.precededBy(scan.at(), storedform::kRecordClose))
        throw Unsure{};
    record.stored = span;
    record.raw = StoredObject(file, span.at, span.size);
    return record;
}

} // namespace

std::optional<PreferencesData> preferencesFromStoredBytes(const QByteArray& bytes)
{
    try {
        PreferencesData data;
        Scan scan(bytes.constData(), bytes.constData() + bytes.size());
        Seen seen;
        scan.members([&](QByteArrayView key) {
            if (key == storedform::kGeneration) {
                seen.mark(0);
                if (!scan.takeNull())
                    data.generation = scan.whole();
            } else if (key == storedform::kCurrentSet) {
                seen.mark(1);
                data.currentSetID = optText(scan);
            } else if (key == storedform::kSets) {
                seen.mark(2);
                storedList(scan, key, [&] {
                    data.sets.push_back(storedRecord(scan, bytes, [&] { return setFrom(scan); }));
                });
            } else if (key == storedform::kServices) {
                seen.mark(3);
                storedList(scan, key, [&] {
                    ServiceData s
                        = storedRecord(scan, bytes, [&] { return serviceFrom(scan, bytes); });
                    data.serviceSequence.append(s.id);
                    const QString id = s.id;
                    if (data.services.contains(id))
                        throw Unsure{};
                    data.services.insert(id, std::move(s));
                });
            } else if (key == storedform::kVLANs) {
                seen.mark(4);
                storedList(scan, key, [&] {
                    data.vlans.push_back(storedRecord(scan, bytes, [&] { return vlanFrom(scan); }));
                });
            } else {
                // The top-level object is kept whole only by the full reading.
                throw Unsure{};
            }
        });
        // The writer writes all three lists; a file without one is not in its form.
        if (!scan.atEnd() || !seen.has(2) || !seen.has(3) || !seen.has(4))
            throw Unsure{};
        if (data.generation < 0 || data.generation > kLastGeneration)
            throw Unsure{};
        data.reindexVLANs();
        if (data.vlanIndex.size() != int(data.vlans.size()))
            throw Unsure{};
        data.stored = bytes;
        return data;
    } catch (const Unsure&) {
        return std::nullopt;
    }
}

// ---- StoredObject -----------------------------------------------------------------------

namespace
{

QVariant variantFrom(Scan& scan, int depth);

QVariantMap variantMapFrom(Scan& scan, int depth)
{
    QVariantMap map;
    scan.members([&](QByteArrayView key) {
        const QString name = textFromUtf8(key);
        if (map.contains(name))
            throw Unsure{};
        map.insert(name, variantFrom(scan, depth + 1));
    });
    return map;
}

// A value as QJsonValue::toVariant() gives it.
QVariant variantFrom(Scan& scan, int depth)
{
    if (depth > kDeepest)
        throw Unsure{};
    if (scan.next('"'))
        return scan.string();
    if (scan.next('{'))
        return variantMapFrom(scan, depth);
    if (scan.next('[')) {
        QVariantList list;
        scan.elements([&] { list.append(variantFrom(scan, depth + 1)); });
        return list;
    }
    if (scan.takeNull())
        return QVariant::fromValue(nullptr);
    if (scan.takeWord("true", 4))
        return true;
    if (scan.takeWord("false", 5))
        return false;
    return scan.whole();
}

} // namespace

QJsonObject StoredObject::object() const
{
    if (m_file.isNull())
        return m_object;
    return parseJson(QByteArray::fromRawData(m_file.constData() + m_at, m_size)).object();
}

QVariantMap StoredObject::toVariantMap() const
{
    if (m_file.isNull())
        return m_object.toVariantMap();
    try {
        Scan scan(m_file.constData() + m_at, m_file.constData() + m_at + m_size);
        QVariantMap map = variantMapFrom(scan, 0);
        if (scan.atEnd())
            return map;
    } catch (const Unsure&) {
    }
    return object().toVariantMap();
}

} // namespace platform::detail
