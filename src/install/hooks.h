// Process-wide slots through which the item model reaches the user: filled by the
// dialog modules at start-up and skipped when empty.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace run {

class TObjectOutline;
class TStringList;

// The destination-directory prompt: the description text in, the chosen directory
// or nothing out.
using TAskPathNameHook = std::function<std::optional<std::string>(const std::string &descr)>;
// The component-selection prompt: adds the FileList lines of every chosen component
// node of the selection tree to the list. Cancelling raises EAbort.
using TSelectComponentsHook = std::function<void(TObjectOutline &tree, TStringList &list)>;

extern TAskPathNameHook OnAskPathName;
extern TSelectComponentsHook OnSelectComponents;

} // namespace run
