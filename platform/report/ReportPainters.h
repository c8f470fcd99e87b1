#pragma once
// How a report looks as the controls of its form, for form pictures (a form
// being designed, its picture in the browser): the paper white, each band
// framed in grey with its name, each printable control in its place, a label
// with its caption and a data text with its field, a disabled one greyed.
// Registered with the form painter for the report's classes on loading.
class TCanvas;
class TControl;
struct TRect;

// Draws a report, band or printable control into Box (its bounds).
void PaintReportControl(const TControl& Control, TCanvas& Canvas, const TRect& Box);
