/*
 * Swaps in a message-box answerer for this object's lifetime, recording each text and icon; boxes
 * with button set 0 get 0, and the others get the scripted answer.
 */
#pragma once
#include "gui/shell/MessageBox.h"

#include <QList>
#include <QStringList>

// Message boxes answered from a script and remembered.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(int answer)
    {
        previous_ = SetMessageBoxAnswerer([this, answer](int icon, int buttons, const QString& text) {
            shown.append(text);
            icons.append(icon);
            return buttons == 0 ? 0 : answer;
        });
    }
    // Restores the previous answerer, so nested instances must be destroyed in reverse order.
    ~ScriptedBoxes() { SetMessageBoxAnswerer(std::move(previous_)); }
    QStringList shown;
    QList<int> icons;

private:
    TMessageBoxAnswerer previous_;
};
