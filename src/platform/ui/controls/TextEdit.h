#pragma once

#include "platform/ui/controls/TextFieldDelegate.h"

#include <QString>
#include <utility>

namespace ui {

// The characters that turn `before` into `after`: the span between their common start and end,
// and what replaces it. Editors learn only the new text; their delegates are asked about the edit.
std::pair<TextRange, QString> editBetween(const QString &before, const QString &after);

} // namespace ui
