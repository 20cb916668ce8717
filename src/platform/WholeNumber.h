#pragma once
// Whole numbers read from outside (system files, project files, stored defaults). A number
// counts only when it is finite, has no fraction and is exactly what was written: a double
// beyond 2^53 may stand for several whole numbers, and converting one beyond the range of
// the target type is undefined, so such numbers are no numbers at all.

#include <QJsonValue>
#include <QVariant>

#include <optional>

namespace platform
{

// 2^53: the largest magnitude up to which every whole double is exact.
inline constexpr double kLargestExactWhole = 9007199254740992.0;

// The whole number a JSON value holds; integers written without fraction or exponent are read
// exactly over the whole 64-bit range.
std::optional<qint64> wholeNumber(const QJsonValue& value);
// The whole number a stored value holds (integer types, or a double as above).
std::optional<qint64> wholeNumber(const QVariant& value);
// The same for a double.
std::optional<qint64> wholeNumber(double value);

} // namespace platform
