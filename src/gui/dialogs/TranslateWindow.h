#pragma once
// Translates a window from a numbered language file: for the window and every control and
// menu item it owns, the control keys of its objectName set the caption and the hint.
class QWidget;
class TLanguageFiles;

// The window's own caption gets a leading space. Captions go to labels and panels,
// buttons of every kind, group boxes, menu items and menus, and tab pages; hints to any
// control or menu item. Controls without a name or without keys keep what they show.
void TranslateWindow(QWidget* window, int file, const TLanguageFiles& language);
