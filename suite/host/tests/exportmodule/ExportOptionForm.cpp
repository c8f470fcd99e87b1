/*
 * Builds a shipping-mark report for the export test module and exports it through the format form.
 * ExportToFiles picks order numbers from the condition array, adds one page per order to the
 * format form's page store between BeginGeneration and EndGeneration, then sets page count,
 * resolution and margins before ExportPages writes the files. A format form is created on each
 * call and freed whether the export returns or throws. The constructor applies the layout
 * registered for StaticClass, so that registration must exist before any form is built.
 */
#include "ExportOptionForm.h"

#include "FormLayouts.h"
#include "Forms.h"
#include "PageStore.h"
#include "QuickRep.h"
#include "VarArray.h"
#include "VRBaseFmtF.h"

// The class description is built once, on the first call, and the same object is returned after
// that.
const TClass& TfrmExportTestOpt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmExportTestOpt>("TfrmExportTestOpt").Build();
  return Class;
}

// The registration runs during static initialization through this bool's initializer and gives the
// form its caption.
static const bool LayoutRegistered = RegisterFormLayout(TfrmExportTestOpt::StaticClass(), R"(
inherited frmTestex: TfrmExportTestOpt
  Caption = 'Export test report'
end)");

TfrmExportTestOpt::TfrmExportTestOpt(TComponent* AOwner) : TfrmVRBaseOpt(AOwner) {
  ApplyFormLayout(this, StaticClass());
}

bool TfrmExportTestOpt::ExportToFiles(const Variant& Conditions, int Kind, int Resolution,
                                      const std::string& FilePrefix, const std::string&) {
  // [format, numbers, dates, approval]: the orders' condition values.
  const Variant Numbers = Conditions[1];
  std::vector<std::string> Orders;
  // When element 0 of the numbers holds this marker, elements 1 through the high bound are the
  // order list. Otherwise ten numbers are made: for i = 1, "2201" + "20240001" gives
  // "220120240001", up to "220120240010".
  if (VarToStr(Numbers[0]) == "\x05") {
    for (int i = 1; i <= VarArrayHighBound(Numbers, 1); ++i) Orders.push_back(VarToStr(Numbers[i]));
  } else {
    for (int i = 1; i <= 10; ++i) Orders.push_back("2201" + std::to_string(20240000 + i));
  }
  // This approval condition, trailing space included, empties the list, so the warning path below
  // is taken even when numbers were given.
  if (VarToStr(Conditions[3]) == "='V' ") Orders.clear();
  if (Orders.empty()) {
    // No format form is created and no files are written when there are no orders.
    ShowMessageBox("W", "000006", {""}, 0, {});
    return false;
  }
  auto* Format = CreateForm<TfrmVRBaseFmt>(this);
  TPageStore& Store = Format->QuickRep1->PageStore();
  Store.BeginGeneration(2159, 2794, 10, 10);
  for (const std::string& Order : Orders) {
    // A shipping mark: the order, the mark's lines in a frame, a rule.
    TPageContent& Page = Store.NewPage(816, 1056);
    // The font height is passed negated, and the line height is one and a half times the height.
    // For the first call, 24 gives 36, and two lines clip from top 60 to 60 + 72 = 132. Each
    // line's y is Top + LineHeight × its index.
    auto AddText = [&Page](int Left, int Top, int Height, const char* Face, const std::vector<std::string>& Lines) {
      TPageText Text;
      Text.Font = std::make_shared<const TPageFont>(TPageFont{Face, -Height, {}, 0, DEFAULT_CHARSET});
      Text.LineHeight = Height * 3 / 2;
      Text.Clip = Rect(Left, Top, 756, Top + Text.LineHeight * static_cast<int>(Lines.size()));
      for (std::size_t i = 0; i < Lines.size(); ++i)
        Text.Lines.push_back({TPageString(Lines[i]), Top + Text.LineHeight * static_cast<int>(i)});
      Page.Add(std::move(Text));
    };
    AddText(60, 60, 24, "宋体", {"订单 " + Order, "客户 C-0042 东方贸易有限公司"});
    Page.Add(TPageLine{{60, 140}, {756, 140}, 0, 2});
    Page.Add(TPageShape{pskRectangle, Rect(60, 170, 460, 420), 0, 1, false, 0xFFFFFF});
    AddText(80, 190, 18, "Arial", {"SHIPPING MARK", "MADE IN CHINA", "C/NO.: 1-120", "N.W.: 12.5 KGS"});
    AddText(60, 450, 14, "宋体", {"品名: 不锈钢保温杯 500ml", "数量: 1,250 PCS    交货日期: 2024/03/15"});
  }
  Store.EndGeneration(false);
  // One page was added per order, so the page count equals the number of orders.
  Format->PageCount = static_cast<int>(Orders.size());
  Format->Resolution = Resolution;
  Format->KeepLeftMargin = false;
  Format->KeepTopMargin = false;
  bool Result = false;
  try {
    Result = Format->ExportPages(FilePrefix, Kind);
  } catch (...) {
    // The form is freed before the exception is rethrown, so it is released on both paths.
    Format->Free();
    throw;
  }
  Format->Free();
  return Result;
}
