#pragma once
// TfrmKesr52Fmt: the sales-order shipping-mark sheet, one page per order:
// order and customer, the customer's order number, the front and side marks
// and the invoice and packing-list remarks. Each mark prints as the picture
// the mark-picture server holds for its text, or else as the text itself.
#include <string>

#include "VRBaseFmtF.h"

class TQRBand;
class TQRImage;
class TQRMemo;
class TZNQRDBText;

class TfrmKesr52Fmt : public TfrmVRBaseFmt {
  KESR_CLASS(TfrmKesr52Fmt, TfrmVRBaseFmt)
public:
  // Fails when the mark-picture server cannot be created.
  explicit TfrmKesr52Fmt(TComponent* AOwner);
  ~TfrmKesr52Fmt() override;

  // Components, as the layout creates them.
  TQRBand* DetailBand1 = nullptr;
  TZNQRDBText* txtTC001T = nullptr;
  TZNQRDBText* txtTC004 = nullptr;
  TZNQRDBText* txtMA002 = nullptr;
  TZNQRDBText* txtTC012 = nullptr;
  TZNQRDBText* txtMOCTA001T = nullptr;
  TQRImage* imgTC056 = nullptr;
  TQRMemo* memTC056 = nullptr;
  TQRImage* imgTC057 = nullptr;
  TQRMemo* memTC057 = nullptr;
  TZNQRDBText* txtTC037 = nullptr;
  TZNQRDBText* txtTC038 = nullptr;
  TZNQRDBText* txtEPSMD004 = nullptr;
  TZNQRDBText* txtEPSMD005 = nullptr;
  TZNQRDBText* txtADMMF001 = nullptr;
  TZNQRDBText* txtADMMF002 = nullptr;
  TZNQRDBText* txtMA003 = nullptr;

  // "VtxC.VTXClass1", held for the form's life.
  Variant MarkServer;

  // 1 rows, 0 none (the data set closed again), -1 failure.
  int OpenData(const std::string& Query) override;

  // Published handler: before every order, picture or text for each mark.
  void DetailBand1BeforePrint(TObject* Sender, bool& PrintBand);

private:
  void PrepareMark(const char* Field, TQRImage* Picture, TQRMemo* Text);
};
