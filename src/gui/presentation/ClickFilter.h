#pragma once
// Pictures and labels of the views act on a click: the fold picture, delete and add
// pictures, and the clickable lines of the descriptions.
#include <functional>

class QWidget;

// Runs `action` when the widget is clicked with the left button; the widget gets a hand cursor.
void OnClick(QWidget* w, std::function<void()> action);
