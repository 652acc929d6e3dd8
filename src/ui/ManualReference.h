#pragma once

#include <string>

struct CommandInfo;
struct CommandTable;

// The manual's reference pages, written from the program's own tables so that they always name
// what the program has: the menus from the command table, the mouse from the pane's action rules.

// An item's text as the menu shows it: where the program fills in part of it (the undo step, a memory
// slot's model, the model's axes, a count), that part stands in angle brackets.
std::string MenuReferenceItemText(const CommandInfo& command);
// Every menu in menu-bar order, each item with its text, its key and its status-bar help; then the
// commands that have a key or a button but no menu item.
std::string BuildMenuReferencePage(const CommandTable& table);
// For each type of pane, what each button does with Shift, Ctrl or both held in the ordinary
// selection mode.
std::string BuildMouseReferencePage();
// Writes menus.html and mouse.html into the folder; false when one could not be written.
bool WriteManualReference(const std::string& folder);
