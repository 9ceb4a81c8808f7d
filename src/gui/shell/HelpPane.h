#pragma once
// The help pane: shows one help message as a bold navy title over a black body.
#include "model/Object.h"
#include "model/Service.h"

class QWidget;

// Does nothing when WC's tag already equals HM_id. Otherwise empties WC, sets its tag to
// HM_id and shows the message with that identifier at left 10, top 10, 15 narrower than
// WC; without such a message a panel's caption says "The Help message is missed".
// 0 when the message is shown or already was, -1 when it is missing.
int ReloadHelpMessage(QWidget* WC, int HM_id, const TList<THelpMessage>& HML);
