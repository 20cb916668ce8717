#pragma once
// The texts a painted row draws, for a reader of the laid-out window such as the sweep over
// every surface: an item model whose rows a delegate paints answers this role with the texts
// each row shows (a QStringList, its main text first), as they are before a cell cuts them to its
// width. A model that does not answer it is drawn from its display role.

#include <Qt>

namespace ShownTexts
{

inline constexpr int role = Qt::UserRole + 0x5354;

} // namespace ShownTexts
