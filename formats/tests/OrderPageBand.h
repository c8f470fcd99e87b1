#pragma once
// The detail band of a test report of one sales order a page: the order
// number (TC002 of ClientDataSet1) printed near the top.
#include "ClientDataSet.h"
#include "QRBands.h"
#include "QuickRep.h"
#include "VRBaseFmtF.h"
#include "ZNQRDBText.h"

inline TQRBand* AddOrderPageBand(TfrmVRBaseFmt& Form, TQRBandBeforePrintEvent BeforePrint) {
  auto* band = new TQRBand(&Form);
  band->SetName("DetailBand1");
  band->SetParent(Form.QuickRep1);
  band->SetBandType(rbDetail);
  band->SetHeight(600);  // one order per page
  band->BeforePrint = BeforePrint;
  auto* text = new TZNQRDBText(&Form);
  text->SetName("txtTC002");
  text->SetParent(band);
  text->SetDataSet(Form.ClientDataSet1);
  text->SetDataField("TC002");
  text->SetBounds(10, 10, 200, 17);
  return band;
}
