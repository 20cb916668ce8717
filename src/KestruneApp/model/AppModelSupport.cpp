#include "model/AppModelSupport.h"

#include "VLANKit/VLANError.h"

#include <exception>

namespace AppModelSupport
{

std::optional<QString> failureOf(const std::function<void()>& work, bool* stored)
{
    if (stored)
        *stored = false;
    try {
        work();
        return std::nullopt;
    } catch (const VLANError& error) {
        if (stored)
            *stored = error.kind() == VLANError::Kind::applyFailed;
        return error.localizedDescription();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("The operation failed.");
    }
}

QString editsLostNote(qint64 editedRows)
{
    if (editedRows < 1)
        return {};
    return QStringLiteral(" The edits to ") + QString::number(editedRows) + QStringLiteral(" row")
        + plural(editedRows) + QStringLiteral(" here that haven't been saved will be lost.");
}

} // namespace AppModelSupport
