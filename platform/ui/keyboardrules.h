#pragma once

// The keyboard rules every window follows, kept by one filter on the
// application, so a window built later has them without a line of its own:
// - A window's own shortcuts win over a field's editing keys: where a line
//   edit would keep a key for itself (Ctrl+E, end of line, on X11), an
//   enabled command of the window with that key runs instead. A key no
//   command has still edits the field.
// - A window opens with the focus in a field that takes typing: where
//   nobody named a first control and the first Tab stop is a button, a page
//   tab bar or a read-only field, the first field that takes typing gets it.
// - The field that has the focus when a window opens is selected as a field
//   reached by Tab is, so typing replaces what it shows. Only that first
//   focus: a window brought back keeps its cursor, and a click places it.
// - The wheel over a page tab bar without the focus leaves the page; it
//   goes on to what holds the tab bar (a scrolling body scrolls).
//
// Installed once however often it is called; the shared frames and the
// application call it.
void InstallKeyboardRules();
