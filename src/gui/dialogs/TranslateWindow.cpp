/*
 * Walks a window and all its descendants, looks each named object's texts up in one numbered
 * language file, and applies them by widget type. setCaption uses the first type that matches. For
 * a plain widget it falls back to the tab text, which works only when that widget is a tab page.
 * setHint writes tooltips on actions and widgets.
 */
#include "gui/dialogs/TranslateWindow.h"

#include "storage/LanguageFiles.h"
#include "gui/visual/Panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A page of a tab control carries its caption on the tab.
bool setTabCaption(QWidget* w, const QString& caption)
{
    // A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is the stack
    // and the tab widget is the stack's parent; anything else returns false.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs || tabs->indexOf(w) < 0)
        return false;
    tabs->setTabText(tabs->indexOf(w), caption);
    return true;
}

void setCaption(QObject* o, const QString& caption)
{
    // The tests run in order and the first match wins; a widget of none of these types gets a
    // caption only when it is a tab page.
    if (auto* panel = qobject_cast<TPanel*>(o))
        panel->SetCaption(caption);
    else if (auto* label = qobject_cast<QLabel*>(o))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(o))
        group->setTitle(caption);
    else if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(caption);
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(caption);
    else if (auto* w = qobject_cast<QWidget*>(o))
        setTabCaption(w, caption);
}

void setHint(QObject* o, const QString& hint)
{
    if (auto* action = qobject_cast<QAction*>(o))
        action->setToolTip(hint);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(hint);
}

} // namespace

void TranslateWindow(QWidget* window, int file, const TLanguageFiles& language)
{
    if (!window)
        return;
    if (!window->objectName().isEmpty()) {
        const TControlTexts t = language.ControlTexts(file, window->objectName());
        if (t.Caption)
            window->setWindowTitle(QLatin1Char(' ') + *t.Caption);
        if (t.Hint)
            window->setToolTip(*t.Hint);
    }
    // findChildren searches recursively, so controls inside group boxes, tab pages and menus,
    // along with actions, are all reached.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (o->objectName().isEmpty())
            continue;
        const TControlTexts t = language.ControlTexts(file, o->objectName());
        if (t.Caption)
            setCaption(o, *t.Caption);
        if (t.Hint)
            setHint(o, *t.Hint);
    }
}
