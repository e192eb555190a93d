/*
 * Null-tolerant helpers that switch a widget's usability together with its opacity, and that
 * stretch a label so its whole text can be scrolled.
 */
#include "game/frontend/MenuPageWidgets.h"

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"

void SetWidgetEnabled(OvUIComponent* widget, bool on)
{
    if (!widget)
        return;
    widget->enabled = on ? 1 : 0;
    widget->baseColor.a = on ? 1.0f : 0.5f;
}

void SetWidgetEnabled(const OvString& name, bool on) { SetWidgetEnabled(OvUIMain::Get().FindComponent(name), on); }

void FitTextIntoScrollFrame(OvUILabel* label, OvUIScrollFrame* frame)
{
    if (!label || !label->text || !frame)
        return;
    float width = 0.0f, height = 0.0f;
    label->text->MeasureText(width, height);
    // The label never gets shorter than the view: text 120 high in a view of 300 gives a label of
    // 300, while the frame still receives 120 as content height.
    const float shown = height > frame->view.height ? height : frame->view.height;
    const OvUIRelativeRect rect = label->relRect;
    const OvUIRelativeRect textRect = label->text->relRect;
    label->SetRect(rect.x, rect.y, rect.width, shown);
    label->text->SetRect(textRect.x, textRect.y, textRect.width, shown);
    label->Layout();
    frame->SetContentHeight(height);
}
