#include "StrictJson.h"

#include <QJsonParseError>

namespace platform
{

namespace
{

// Thrown by the grammar check at the first fault; never leaves this file.
struct Fault {
    const char* reason;
    const unsigned char* at;
};

// A pass over the bytes that follows the grammar of RFC 8259 and builds nothing. Containers
// are kept on a stack of their own rather than by recursion, so deep nesting cannot exhaust
// the call stack.
class Grammar
{
public:
    explicit Grammar(QByteArrayView bytes)
        : m_p(reinterpret_cast<const unsigned char*>(bytes.data()))
        , m_end(m_p + bytes.size())
    {
    }

    void document()
    {
        if (QByteArrayView(reinterpret_cast<const char*>(m_p), m_end - m_p)
                .startsWith(kUtf8ByteOrderMark))
            m_p += kUtf8ByteOrderMark.size();
        do {
            while (opensContainer()) { }
        } while (closeContainers());
        whitespace();
        if (m_p != m_end)
            fail("garbage at the end of the document");
    }

private:
    [[noreturn]] void fail(const char* reason) const { throw Fault{reason, m_p}; }

    // Worded as Qt's parser words the same fault.
    [[noreturn]] void endsTooSoon() const
    {
        if (m_open.isEmpty())
            fail("illegal value");
        fail(m_open.back() == '{' ? "unterminated object" : "unterminated array");
    }

    void whitespace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool takes(unsigned char c)
    {
        whitespace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // One value taken whole, or the opening of a container and its first member's name: true
    // then, as that member's value is still to come. An empty container is taken whole.
    bool opensContainer()
    {
        whitespace();
        if (m_p == m_end)
            endsTooSoon();
        switch (*m_p) {
        case '{':
            ++m_p;
            if (takes('}'))
                return false;
            m_open.push_back('{');
            name();
            return true;
        case '[':
            ++m_p;
            if (takes(']'))
                return false;
            m_open.push_back('[');
            return true;
        case '"':
            string();
            return false;
        default:
            scalar();
            return false;
        }
    }

    // After a value: closes what ends there and takes the separator before the next member.
    // False when the outermost value has ended.
    bool closeContainers()
    {
        while (!m_open.isEmpty()) {
            const bool object = m_open.back() == '{';
            if (takes(',')) {
                if (object)
                    name();
                return true;
            }
            if (!takes(object ? '}' : ']')) {
                if (m_p == m_end)
                    endsTooSoon();
                fail("missing value separator");
            }
            m_open.chop(1);
        }
        return false;
    }

    void name()
    {
        whitespace();
        if (m_p == m_end)
            endsTooSoon();
        if (*m_p != '"')
            fail("missing name in an object");
        string();
        if (!takes(':'))
            fail("missing name separator");
    }

    void scalar()
    {
        if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
            return number();
        for (const QByteArrayView word : {"true", "false", "null"}) {
            if (QByteArrayView(reinterpret_cast<const char*>(m_p), m_end - m_p).startsWith(word)) {
                m_p += word.size();
                return;
            }
        }
        fail("illegal value");
    }

    bool digits()
    {
        const unsigned char* start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != start;
    }

    bool standsAt(unsigned char c) const { return m_p != m_end && *m_p == c; }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    void number()
    {
        if (standsAt('-'))
            ++m_p;
        if (standsAt('0'))
            ++m_p;
        else if (!digits())
            fail("illegal number");
        if (standsAt('.')) {
            ++m_p;
            if (!digits())
                fail("illegal number");
        }
        if (standsAt('e') || standsAt('E')) {
            ++m_p;
            if (standsAt('+') || standsAt('-'))
                ++m_p;
            if (!digits())
                fail("illegal number");
        }
    }

    void string()
    {
        ++m_p; // the opening quote
        while (true) {
            // The common run of plain ASCII first.
            while (m_p != m_end && *m_p >= 0x20 && *m_p < 0x80 && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p == m_end)
                fail("unterminated string");
            if (*m_p == '"') {
                ++m_p;
                return;
            }
            if (*m_p == '\\')
                escape();
            else if (*m_p < 0x20)
                fail("raw control character in a string");
            else
                utf8Sequence();
        }
    }

    static bool isHex(unsigned char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // A lone surrogate written as \uXXXX is allowed: the grammar allows it, and Qt writes a
    // text holding one that way.
    void escape()
    {
        const unsigned char* start = m_p;
        if (m_end - m_p < 2)
            fail("unterminated string");
        switch (m_p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_p += 2;
            return;
        case 'u':
            m_p += 2;
            for (int i = 0; i < 4; ++i, ++m_p) {
                if (m_p == m_end || !isHex(*m_p)) {
                    m_p = start;
                    fail("invalid escape sequence");
                }
            }
            return;
        default:
            fail("invalid escape sequence");
        }
    }

    void utf8Sequence()
    {
        const int length = utf8SequenceLength(m_p, m_end);
        if (length == 0)
            fail("invalid UTF8 string");
        m_p += length;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    QByteArray m_open; // the containers open around here, innermost last
};

// `bytes` with every U+FEFF inside a string written as an escape: Qt's parser drops one that
// starts a string as if it were a byte order mark, and keeps the escape.
QByteArray escapedByteOrderMarks(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 16);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    bool inString = false;
    qsizetype from = 0; // the start of the bytes not yet copied
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            inString = !inString;
        } else if (inString && c == '\\') {
            ++i;
        } else if (inString && c == kUtf8ByteOrderMark.front()
            && QByteArrayView(data + i, size - i).startsWith(kUtf8ByteOrderMark)) {
            out.append(data + from, i - from);
            out.append("\\ufeff");
            i += kUtf8ByteOrderMark.size() - 1;
            from = i + 1;
        }
    }
    out.append(data + from, size - from);
    return out;
}

} // namespace

int utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int more = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p <= more)
        return 0;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (value < least[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return more + 1;
}

std::optional<JsonSyntaxError> jsonSyntaxError(QByteArrayView bytes)
{
    Grammar grammar(bytes);
    try {
        grammar.document();
        return std::nullopt;
    } catch (const Fault& fault) {
        return JsonSyntaxError{QString::fromLatin1(fault.reason),
            fault.at - reinterpret_cast<const unsigned char*>(bytes.data())};
    }
}

QJsonDocument parseJson(const QByteArray& bytes, JsonSyntaxError* error)
{
    if (std::optional<JsonSyntaxError> fault = jsonSyntaxError(bytes)) {
        if (error)
            *error = std::move(*fault);
        return {};
    }
    QJsonParseError qtError{};
    // Only a file that holds one pays for the copy; its offsets then may differ by the
    // escapes' length, so Qt's own message is given without claiming an exact byte.
    const bool marks = bytes.contains(kUtf8ByteOrderMark);
    const QJsonDocument document
        = QJsonDocument::fromJson(marks ? escapedByteOrderMarks(bytes) : bytes, &qtError);
    if (qtError.error != QJsonParseError::NoError && error)
        *error = JsonSyntaxError{qtError.errorString(), qtError.offset};
    else if (error)
        *error = {};
    return document;
}

} // namespace platform
