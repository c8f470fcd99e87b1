/*
 * Prints one shipping-mark sheet for each order row. The constructor applies the registered layout
 * and creates the mark-picture COM server. OpenData runs the report query on ClientDataSet1.
 * Before each detail band, DetailBand1BeforePrint resets both mark controls and calls PrepareMark
 * for TC056 and TC057. PrepareMark asks the server's CheckOut for a picture of the mark text: a
 * non-negative result enables the image and loads the file named by the first output element, and
 * any other result enables the memo and fills it with the mark's lines. The enabled memo's text is
 * then passed through ZnConverter's TextToScreen.
 */
#include "Kesr52FmtF.h"

#include "Automation.h"
#include "ClientDataSet.h"
#include "ComObj.h"
#include "DataSet.h"
#include "FormLayouts.h"
#include "Kesr52FmtFLayout.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "TypInfo.h"
#include "VarArray.h"
#include "ZNQRDBText.h"

namespace {

// The mark's lines as the order stores them: separated by CR LF; an empty
// mark has none.
void SetCrLfLines(TStringList& Lines, const std::string& Text) {
  // Clearing first means an empty mark leaves the memo with no lines, not the previous order's
  // lines.
  Lines.Clear();
  if (Text.empty()) return;
  // Example: "A\r\nB" finds a break at 1, adds "A" and restarts at 3; no further break is found,
  // so the tail adds "B". A trailing CR LF adds an empty last line.
  std::size_t Start = 0;
  for (std::size_t Break; (Break = Text.find("\r\n", Start)) != std::string::npos; Start = Break + 2)
    Lines.Add(Text.substr(Start, Break - Start));
  Lines.Add(Text.substr(Start));
}

}  // namespace

// Built once, on the first call. The names let the layout bind the band's BeforePrint handler and
// every component field by name.
const TClass& TfrmKesr52Fmt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmKesr52Fmt>("TfrmKesr52Fmt")
                                  .Method("DetailBand1BeforePrint", &TfrmKesr52Fmt::DetailBand1BeforePrint)
                                  .Field("DetailBand1", &TfrmKesr52Fmt::DetailBand1)
                                  .Field("txtTC001T", &TfrmKesr52Fmt::txtTC001T)
                                  .Field("txtTC004", &TfrmKesr52Fmt::txtTC004)
                                  .Field("txtMA002", &TfrmKesr52Fmt::txtMA002)
                                  .Field("txtTC012", &TfrmKesr52Fmt::txtTC012)
                                  .Field("txtMOCTA001T", &TfrmKesr52Fmt::txtMOCTA001T)
                                  .Field("imgTC056", &TfrmKesr52Fmt::imgTC056)
                                  .Field("memTC056", &TfrmKesr52Fmt::memTC056)
                                  .Field("imgTC057", &TfrmKesr52Fmt::imgTC057)
                                  .Field("memTC057", &TfrmKesr52Fmt::memTC057)
                                  .Field("txtTC037", &TfrmKesr52Fmt::txtTC037)
                                  .Field("txtTC038", &TfrmKesr52Fmt::txtTC038)
                                  .Field("txtEPSMD004", &TfrmKesr52Fmt::txtEPSMD004)
                                  .Field("txtEPSMD005", &TfrmKesr52Fmt::txtEPSMD005)
                                  .Field("txtADMMF001", &TfrmKesr52Fmt::txtADMMF001)
                                  .Field("txtADMMF002", &TfrmKesr52Fmt::txtADMMF002)
                                  .Field("txtMA003", &TfrmKesr52Fmt::txtMA003)
                                  .Build();
  return Class;
}

// Runs at static initialisation, so the layout is registered before any constructor calls
// ApplyFormLayout.
static const bool LayoutRegistered = RegisterFormLayout(TfrmKesr52Fmt::StaticClass(), Kesr52FmtFLayout);

TfrmKesr52Fmt::TfrmKesr52Fmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
  ApplyFormLayout(this, StaticClass());
  // PrepareMark calls CheckOut on this object for each mark of each band, so it must exist for the
  // form's whole life.
  MarkServer = CreateOleObject("VtxC.VTXClass1");
}

// The mark-picture server goes before the base form.
TfrmKesr52Fmt::~TfrmKesr52Fmt() { MarkServer = Variant(); }

// The data set stays open only when the query returns at least one row. An exception from closing,
// setting the command or opening returns -1 and leaves the data set as that step left it.
int TfrmKesr52Fmt::OpenData(const std::string& Query) {
  try {
    ClientDataSet1->Close();
    ClientDataSet1->SetCommandText(Query);
    ClientDataSet1->Open();
    if (ClientDataSet1->RecordCount() > 0) return 1;
    ClientDataSet1->Close();
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

void TfrmKesr52Fmt::DetailBand1BeforePrint(TObject*, bool&) {
  // Both pictures and memos are cleared first, so nothing from the previous order survives when
  // PrepareMark enables only one control per mark.
  imgTC056->Picture()->Clear();
  imgTC057->Picture()->Clear();
  memTC056->Lines().Clear();
  memTC057->Lines().Clear();
  PrepareMark("TC056", imgTC056, memTC056);
  PrepareMark("TC057", imgTC057, memTC057);
  // Only a memo that PrepareMark left enabled holds text, so only that memo is converted for
  // display.
  for (TQRMemo* Memo : {memTC056, memTC057})
    if (Memo->Enabled()) Memo->Lines().SetText(VarToStr(ZnConverter->TextToScreen(Memo->Lines().Text())));
}

// Errors of the picture server and of the picture file reach the report
// engine as they are.
void TfrmKesr52Fmt::PrepareMark(const char* Field, TQRImage* Picture, TQRMemo* Text) {
  // A missing TC056 or TC057 field gives an empty mark, which is still sent to the server.
  const TField* Value = ClientDataSet1->FindField(Field);
  const std::string Mark = Value ? Value->AsString() : std::string();
  Variant Out;
  const Variant Params = VarArrayOf({Variant(UserCode), Variant("R"), Variant(Mark), Variant("001"), Variant("")});
  // CheckOut gets the user code, "R", the mark text, "001" and an empty string. Out receives its
  // output by reference. A negative result means no picture, so the text is shown instead.
  const bool HasPicture = OleCall(MarkServer, "CheckOut", {Params, VarRef(Out)}).AsInteger() >= 0;
  Text->SetEnabled(!HasPicture);
  Picture->SetEnabled(HasPicture);
  // The first element of the output is taken as the path of the picture file.
  if (HasPicture) Picture->Picture()->LoadFromFile(VarToStr(Out[0]));
  else SetCrLfLines(Text->Lines(), Mark);
}
