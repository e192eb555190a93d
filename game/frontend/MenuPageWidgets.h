#pragma once

// Small widget chores the menu pages share.

class OvUIComponent;
class OvUILabel;
class OvUIScrollFrame;
class OvString;

// Enabled and opaque, or disabled and at half alpha; nothing for a null widget.
void SetWidgetEnabled(OvUIComponent* widget, bool on);
// The same for the widget of that name.
void SetWidgetEnabled(const OvString& name, bool on);

// Measures the label's word-wrapped text at the label's width and makes it the scroll frame's
// content height (the vertical bar shows when the text is taller than the view). The label grows
// with its text so that all of it lies in the scrolled content.
void FitTextIntoScrollFrame(OvUILabel* label, OvUIScrollFrame* frame);
