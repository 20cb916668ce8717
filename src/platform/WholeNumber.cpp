/*
 * Turns JSON values, variants and doubles into qint64 only when the number is whole and exact. The
 * QJsonValue and QVariant forms read integer storage directly and otherwise defer to the double
 * form. That form refuses NaN, infinities, fractions and magnitudes above 2^53.
 */
#include "WholeNumber.h"

#include <cmath>
#include <limits>

namespace platform
{

std::optional<qint64> wholeNumber(double value)
{
    // 3.0 gives 3, while 2^53 + 2 is refused even though it is whole.
    if (!std::isfinite(value) || std::trunc(value) != value
        || std::fabs(value) > kLargestExactWhole)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps a number written as an integer as a 64-bit integer: read it without a double.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    return wholeNumber(value.toDouble());
}

std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // Values above the qint64 maximum are refused, not wrapped.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return wholeNumber(value.toDouble());
    default:
        return std::nullopt;
    }
}

} // namespace platform
