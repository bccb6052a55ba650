// The main form's event handlers, bound by name as a form designer binds them.
//
// Each row ties a handler name, as the main form's description gives it to its controls'
// events (by default component name + event: "FindNextButtonClick"; some items name theirs, as
// "Copy1Click" for Copyimagetoclipboard1), to the function that does the work. A command not
// built yet has no function: the control is there, but the event does nothing. A new command is
// one function in its own folder (e.g. `void NENGOClick(MainForm&)` in src/eras/) plus its
// declaration and one row in commands.cc.
//
// The dialog table names the other windows, created at start-up in its order; a dialog class
// is one factory line there.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace zanbex {

class Form;
class MainForm;

using Command = void (*)(MainForm&);
// Mouse presses carry the pixel within the control and whether the right button was used.
using MouseCommand = void (*)(MainForm&, int x, int y, bool right);

struct CommandBinding {
  std::string_view handler;      // e.g. "FindNextButtonClick"
  Command command;               // nullptr: not built yet
  MouseCommand mouse = nullptr;  // for a mouse-down handler instead of command
};

// Every handler of the main form: menu items in menu order, then buttons and other controls.
std::span<const CommandBinding> MainFormCommands();
// The binding of a handler name, or nullptr.
const CommandBinding* FindCommand(std::string_view handler);

using DialogFactory = std::unique_ptr<Form> (*)(MainForm&);
struct DialogBinding {
  std::string_view className;  // "TFindDialog"
  DialogFactory make;          // nullptr: not built yet
};
// The other windows in creation order.
std::span<const DialogBinding> MainFormDialogs();

// The commands of the main window itself.
void ExitClick(MainForm& main);
void AboutClick(MainForm& main);
// Flips the check mark of an include item.
void includeNENGOClick(MainForm& main);
void includeSENSEIClick(MainForm& main);
void includeMISCClick(MainForm& main);
void includeREMARKSClick(MainForm& main);
// The duplicate options: the clicked one checked, the other two unchecked.
void LoadListSkipClick(MainForm& main);
void LoadListReplaceClick(MainForm& main);
void LoadListLoadClick(MainForm& main);

}  // namespace zanbex
