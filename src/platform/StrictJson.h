#pragma once
// The one JSON parse of every file the platform and the projects read. It is strict, as RFC
// 8259 says: Qt's own parser also takes an invalid escape ("C:\Users" reads as "C:Users") and a
// raw control character inside a string, which other tools refuse, and a file read that way
// would later be written back changed. Such bytes are refused whole, with where and why. A
// U+FEFF inside a string is kept as the character it is.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QString>

#include <optional>

namespace platform
{

inline constexpr QByteArrayView kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Where and why bytes are not JSON text.
struct JsonSyntaxError {
    QString reason; // worded as Qt's parser words its own ("invalid escape sequence")
    qsizetype offset = 0; // in bytes from the start
};

// The length of the UTF-8 sequence of two to four bytes at `p`, before `end`; 0 when it is not
// well formed (an overlong form, a surrogate, beyond U+10FFFF, cut short).
int utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// The first place where `bytes` break the grammar of JSON text or are not UTF-8; absent when
// they are JSON text. A byte order mark at the very start is allowed, as the RFC lets a
// reader allow it.
std::optional<JsonSyntaxError> jsonSyntaxError(QByteArrayView bytes);

// The document `bytes` hold; a null document, and `error` filled in, when they are not JSON
// text or Qt cannot hold them (a number beyond a double, nesting too deep).
QJsonDocument parseJson(const QByteArray& bytes, JsonSyntaxError* error = nullptr);

} // namespace platform
