/*
 * Fills a help pane with one help message from a list. The widget's tag property records which
 * message is shown, so a repeated request does no work.
 */
#include "gui/shell/HelpPane.h"

#include "storage/HelpMessages.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

int ReloadHelpMessage(QWidget* WC, int HM_id, const TList<THelpMessage>& HML)
{
    if (!WC)
        return -1;
    const QVariant current = WC->property("tag");
    if (current.isValid() && current.toInt() == HM_id)
        return 0;
    // Old labels are removed before the tag changes. The tag is set even when the message is
    // missing, so asking again for that id returns 0 and keeps the missing-message caption.
    TInterfaceHelper::FreeChildren(WC);
    TInterfaceHelper::SetTag(WC, HM_id);
    auto* panel = qobject_cast<TPanel*>(WC);
    const THelpMessage* m = GetHelpMessages(HML, HM_id);
    if (!m) {
        if (panel)
            panel->SetCaption(LS(QStringLiteral("The Help message is missed")));
        return -1;
    }
    if (panel)
        panel->SetCaption(QString());
    const TInterfaceHelper h;
    const int width = WC->width() - 15;
    const int next = h.CreateLabel(WC, m->Title, 10, 10, width, TColors::Navy, TColors::None, fsBold);
    // The body starts at the position CreateLabel returned for the title, so a longer title pushes
    // the body down.
    h.CreateLabel(WC, m->Body, next, 10, width, TColors::Black, TColors::None, 0);
    return 0;
}
