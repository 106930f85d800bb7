// The texts of string-table messages that core code shows in the status bar. The window side
// installs its translated table; without one the texts are empty.
#pragma once

#include <functional>
#include <string>

namespace animotra {

using MessageTextProvider = std::function<std::string(int id)>;

void SetMessageTextProvider(MessageTextProvider provider);
std::string MessageText(int id);

}  // namespace animotra
