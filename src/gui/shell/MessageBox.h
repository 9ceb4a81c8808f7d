#pragma once
// The program's own message box. The text is lines of the form colour=text (a colour
// number in decimal, or hexadecimal after "$", blue in the high byte: 0 black, 255 red);
// every non-empty line is one left-aligned row in its colour. Icons: 0 information,
// 1 question or warning, 2 error (-1 none). Button sets: 0 "Close"; 1 "Yes", "No";
// 2 "Close", "Run"; 3 "Remove", "Copy"; 4 none.
#include "util/Messages.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// 0 for the first button, 1 for the second, -1 when the box is closed otherwise.
int MMessageBox(int icon, int buttons, const QString& text, QWidget* parent = nullptr);

// One message of the given kind in the message box (information, warning, error or plain).
void ShowMessage(TMessageKind kind, const QString& text, QWidget* parent = nullptr);

// Shows the core's messages in the message box, centred on the window. Returns the handler
// it replaces.
Messages::Handler InstallMessageBox(QWidget* window);

namespace MessageBoxText {
struct TRow {
    QColor Colour;
    QString Text;
};
// The rows of a message box text; a line whose part before "=" is no colour number is
// shown whole, in black.
std::vector<TRow> Rows(const QString& text);
// A platform colour value (blue in the high byte) as a colour.
QColor FromColourValue(int value);
// Every line of a plain text as a black row ("0=" before it).
QString Black(const QString& plain);
// Height of a row: 16 pixels per started 42 characters.
int RowHeight(const QString& row);
// The captions of a button set, translated.
QStringList Buttons(int set);
} // namespace MessageBoxText

// Answers the message boxes without showing them, for tests and unattended runs; an empty
// function shows them again. Returns the previous answerer.
using TMessageBoxAnswerer = std::function<int(int icon, int buttons, const QString& text)>;
TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);

class TMessageBoxForm : public QDialog {
    Q_OBJECT
public:
    TMessageBoxForm(int icon, int buttons, const QString& text, QWidget* parent = nullptr);
    int Result() const { return result_; }

private:
    int result_ = -1;
};
