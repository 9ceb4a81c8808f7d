#pragma once
// The shared helper object the views are built with: factories that create a control on
// an owner at given coordinates and return the control or the next free top, so that
// callers stack their rows downwards. Failures are swallowed: the caller gets null or the
// unchanged top and goes on with the rest of its layout.
#include "gui/visual/Alignment.h"
#include "gui/visual/Colors.h"
#include "gui/visual/Panel.h"

#include <QLibrary>
#include <QList>
#include <QPixmap>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TInterfaceHelper {
public:
    // A panel. Width and height are set when not 0; height 0 means the caption's wrapped
    // height + 10 (CaptionHeight, bold when boldCaption). border 1: a groove, else none.
    TPanel* CreatePanel(int top, int left, int height, int width, QWidget* owner, int tag, TAlign align,
                        int colour, int border, const QString& caption, bool boldCaption = false) const;
    // A word-wrapping label of that width, tag -1; the background is set only when
    // backColour is not TColors::None. Returns top + the label's height + 3.
    int CreateLabel(QWidget* owner, const QString& text, int top, int left, int width, int fontColour,
                    int backColour, int fontStyle, QLabel** created = nullptr) const;
    QPushButton* CreateButton(QWidget* owner, const QString& caption, int width, int left, int top) const;
    // These three return top + the control's height.
    int CreateEdit(QWidget* owner, int top, const QString& hint, int width, int left, QLineEdit** created = nullptr) const;
    int CreateSpinEdit(QWidget* owner, int top, const QString& text, int width, int left, QSpinBox** created = nullptr) const;
    int CreateComboBox(QWidget* owner, int top, const QString& hint, int width, int left, QComboBox** created = nullptr) const;
    // A memo as wide as the panel less left less 25. Returns top + its height.
    int CreateMemo(QWidget* panel, int top, const QString& hint, int left, QPlainTextEdit** created = nullptr) const;
    // A drop-down list (no free typing).
    QComboBox* CreateStyledComboBox(QWidget* owner, int top, const QString& hint, int width, int left) const;
    // A picture sized to image `index` of the list; null when there is no such image.
    QLabel* CreatePicture(QWidget* owner, int top, TAlign align, const QList<QPixmap>& images, int index, int width,
                          int left) const;
    QFrame* CreateLine(QWidget* owner, int top, int left, int width, int height) const;
    // "Please,wait (0%)" in 10 points, at least 200 x 40, its top at half the window's
    // height and its left 100 left of the window's centre.
    TPanel* CreateWaitingPanel(QWidget* window) const;

    // The height an automatic panel of that width gets: the caption (every "_" a blank)
    // wrapped in a label of the width less 10, plus 10.
    static int CaptionHeight(const QWidget* owner, const QString& caption, int panelWidth, bool bold);

    // Destroys every child control of the container, first to last. 0, or -1 after showing
    // the failure.
    static int FreeChildren(QWidget* container);

    // See ::Initials (the core text routine).
    static QString Initials(const QString& name);
    // The address of an exported procedure; see GetLibraryProc.
    static int GetProc(QLibrary* library, const char* name, QFunctionPointer& proc, QString* error = nullptr);

    static void SetTag(QObject* o, int tag);
    static int Tag(const QObject* o);
};
