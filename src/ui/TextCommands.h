#pragma once

class wxEvtHandler;

// The Edit menu's names, comments, text lists and text removal, and the Display and Color switches
// that go with texts. Commands act on the current model.
void BindTextMenuCommands(wxEvtHandler* frame);

// Edit > Remove Text...: asks which texts go, for the selected element (else the selected stellation
// face); true when the answer removed any.
bool RemoveElementTexts();
