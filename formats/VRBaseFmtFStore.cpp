// The format store: stored print formats in the application server's
// WARRANT table (fetch, load, save under the optimistic lock, delete), the
// text form a layout is stored in, the name dialog, local copies written when
// a central save fails, page backgrounds, and the option form's list of the
// formats that fit its current values.
#include <exception>

#include "Automation.h"
#include "BinaryFile.h"
#include "CodePage.h"
#include "CodeConverter.h"
#include "Dialogs.h"
#include "Format.h"
#include "FormStoreLibrary.h"
#include "FormTextParser.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "Forms.h"
#include "LibStrs.h"
#include "Paths.h"
#include "Picture.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VarArray.h"
#include "BtChkBox.h"
#include "ZnRadioGroup.h"

namespace {

// The language file section of the store's texts.
const char* const TextSection = "TfrmVRBaseFmt";
// The built-in layout's reserved name.
const char* const NewFormatName = "<New>";
// Server parameter texts travel as wide text decoded from this code page.
const char* const ParamCodePage = "936";
// Failure messages of a save show at most this many characters.
constexpr int ShownMessageLength = 80;
// Reads the declared length of the NT002 column of WARRANT from the server catalogue;
// GetNameMaxLength runs it.
const char* const NameLengthQuery =
    "select col.length from syscolumns col inner join sysobjects obj on obj.id=col.id "
    "where obj.name = 'WARRANT' AND col.name ='NT002'";

// The check is trimmed and case-insensitive, so " <new> " also names the built-in layout.
bool IsNewFormatName(const std::string& Name) { return AnsiSameText(Trim(Name), NewFormatName); }

// The component a block line opens ("object Name: TClass", "inherited
// Name: TClass"): the second word of the text before the first ":".
std::string BlockComponentName(const std::string& Line) {
  // For "  object lblTitle: TQRLabel", Head is "object lblTitle" and the result is "lblTitle". A
  // line with no blank before its first ':', such as "end", gives an empty name.
  const std::string Head = Trim(Line.substr(0, Line.find(':')));
  const std::size_t Blank = Head.find(' ');
  if (Blank == std::string::npos) return {};
  const std::string Rest = Trim(Head.substr(Blank + 1));
  return Rest.substr(0, Rest.find(' '));
}

bool FirstWordIs(const std::string& Line, const char* Word) {
  const std::string Trimmed = Trim(Line);
  // The first word of the trimmed line is compared without regard to case, so "  Object X: T"
  // counts as an object line.
  return AnsiSameText(Trimmed.substr(0, Trimmed.find(' ')), Word);
}

Variant ServerParams(const std::vector<Variant>& Values) {
  return VarToWideCodePage(VarArrayOf(Values), ParamCodePage);
}

Variant LineArray(const std::vector<std::string>& Lines) {
  std::vector<Variant> Values(Lines.begin(), Lines.end());
  return VarArrayOf(Values);
}

// Byte count of the stored text: its lines in the storage code page, each
// ended by CR LF.
int StoredSize(const std::vector<std::string>& Lines) {
  // Lines of 3 and 5 bytes give 3+2+5+2 = 12.
  int Bytes = 0;
  for (const std::string& Line : Lines) Bytes += LegacyByteLength(Line, ParamCodePage) + 2;
  return Bytes;
}

// The file name part of a local copy: separators would leave the folder.
std::string FileNamePart(const std::string& Name) {
  std::string Part = Trim(Name);
  // Every delimiter and backslash becomes '_', so "A\B" gives "A_B".
  for (char& c : Part)
    if (IsPathDelimiter(c) || c == '\\') c = '_';
  return Part;
}

}  // namespace

bool FormatConditionValue(const TComponent* Component, std::string& Value) {
  // A combo box or radio group gives its item index, with -1 when nothing is selected, and a check
  // box gives 1 or 0. Any other component, or none, returns false and leaves Value alone.
  if (const auto* Combo = dynamic_cast<const TCustomComboBox*>(Component)) Value = IntToStr(Combo->ItemIndex());
  else if (const auto* Group = dynamic_cast<const TZnRadioGroup*>(Component)) Value = IntToStr(Group->ItemIndex());
  else if (const auto* Bit = dynamic_cast<const TBitCheckBox*>(Component)) Value = Bit->Checked() ? "1" : "0";
  else if (const auto* Check = dynamic_cast<const TCustomCheckBox*>(Component)) Value = Check->Checked() ? "1" : "0";
  else return false;
  return true;
}

// For the spec "cboType:Type;chkAll:All", with cboType at index 2 and chkAll checked, the result
// is "cboType:Type=2\r\nchkAll:All=1\r\n". Items whose component is missing or of another kind are
// left out.
std::string TfrmVRBaseFmt::BuildFormatCondition() {
  const TfrmVRBaseOpt* Options = OptionForm();
  // Without the builder or an option form, no condition is stored.
  if (!BuilderEnabled() || !Options) return {};
  const std::string Definition = Trim(Options->FormatConditionSpec);
  if (Definition.empty()) return {};
  std::string Condition;
  for (int i = 1; i <= PieceCount(Definition, ";"); ++i) {
    const std::string Item = GetPiece(Definition, ";", i);
    std::string Value;
    if (Item.empty() || !FormatConditionValue(Options->FindComponent(Item.substr(0, Item.find(':'))), Value))
      continue;
    Condition += Item + "=" + Value + "\r\n";
  }
  return Condition;
}

void TfrmVRBaseFmt::LoadStoredFormat() {
  if (!IsNewFormatName(FormatName)) LoadFormat(this, ClassName(), FormatName);
}

bool TfrmVRBaseFmt::FetchFormat(const std::string& ClassName, const std::string& Name, std::string& Counter,
                                std::string& Layout) {
  try {
    Variant Out;
    const Variant Found =
        OleCall(OwnerAppServer(), "GetBlobField", {ServerParams({ClassName, Name}), VarRef(Out)});
    // A found count of 0 or less, or an answer that is not an array, means not found. Counter and
    // Layout are written only on success.
    if (!(Found.AsDouble() > 0) || !VarIsArray(Out)) return false;
    Counter = VarToStr(Out[0]);
    Layout = VarToStr(Out[1]);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmVRBaseFmt::LoadFormat(TComponent* Instance, const std::string& ClassName, const std::string& Name) {
  std::string Counter, Layout;
  // A format that cannot be fetched is skipped without a message, and the form keeps its current
  // layout.
  if (!FetchFormat(ClassName, Name, Counter, Layout)) return;
  std::string Text;
  try {
    TStringList Lines;
    Lines.SetText(Layout);
    // The first block is the form itself, never an added component.
    bool Root = true;
    // Scans every block line. Each "object" block after the first is recorded once in
    // AddedComponents; "inherited" blocks are not recorded.
    for (int i = 0; i < Lines.Count(); ++i) {
      if (!FirstWordIs(Lines.Strings(i), "object")) continue;
      const std::string Added = BlockComponentName(Lines.Strings(i));
      if (!Root && !Added.empty() && AddedComponents->IndexOf(Added) < 0) AddedComponents->Add(Added);
      Root = false;
    }
    // The stored text is converted to screen text before it is parsed.
    Text = VarToStr(ZnConverter->TextToScreen(Layout));
    // In UI convert mode 2 or under code page 950, the charset name is swapped as well;
    // LayoutLines swaps it back.
    if (UIConvertMode == 2 || ZnConverter->SysCodePage() == "950")
      Text = StringReplace(Text, "GB2312_CHARSET", "CHINESEBIG5_CHARSET", rfReplaceAll);
  } catch (const std::exception& E) {
    Application->MessageBox(std::string("Open Standard DFM error!! ") + E.what(), "Open Error", MB_OKCANCEL);
    return;
  }
  // A text that does not parse is reported like one that cannot be read:
  // the user chose this format and must learn that it was not applied.
  try {
    ReadFormTree(Instance, ParseFormText(Text));
  } catch (const std::exception& E) {
    Application->MessageBox(std::string("Can not read DFM data !!  ") + E.what(), "Open Error", MB_OK);
  }
}

std::vector<std::string> TfrmVRBaseFmt::LayoutLines(TComponent* Instance) {
  TStringList Source, Kept;
  // The instance is written as text with characters kept literal, and GetMyNeedProp keeps only the
  // lines the store needs.
  Source.SetText(WriteFormText(Instance, TFormTextChars::Literal));
  TFormStoreLibrary().GetMyNeedProp(Source, Kept);
  std::vector<std::string> Lines;
  Lines.reserve(Kept.Count());
  for (int i = 0; i < Kept.Count(); ++i) {
    std::string Line = Kept.Strings(i);
    // This mirrors LoadFormat: added components are written back as "object" blocks, so a later
    // load records them again. Only the first "inherited" on the line is replaced.
    if (AddedComponents->IndexOf(BlockComponentName(Line)) >= 0)
      Line = StringReplace(Line, "inherited", "object", rfIgnoreCase);
    Line = VarToStr(ZnConverter->ScreenToText(Line));
    // The charset name is always stored in its GB form, and every line is trimmed.
    Lines.push_back(Trim(StringReplace(Line, "CHINESEBIG5_CHARSET", "GB2312_CHARSET", rfReplaceAll)));
  }
  return Lines;
}

// FetchFormat decides between overwrite and new. An overwrite needs the user's consent and the
// server lock. After a refused lock or a failed write, the work goes to a local copy and
// CloseAllowed is cleared.
void TfrmVRBaseFmt::SaveFormat(TComponent* Instance, const std::string& ClassName, const std::string& Name) {
  auto Text = [this](const char* Ident, const char* Default) {
    std::string Shown;
    LangText(TextSection, Ident, Shown, true, Default);
    return Shown;
  };
  auto Warn = [this](const std::string& Shown) {
    ZnConverter->ShowMessageDlg(Utf8Copy(Shown, 1, ShownMessageLength), mtWarning, {mbOK});
  };
  TfrmVRBaseOpt* Options = OptionForm();
  const Variant AppServer = OwnerAppServer();

  std::string Counter, Layout, NewCounter;
  const bool Overwrite = FetchFormat(ClassName, Name, Counter, Layout);
  if (Overwrite) {
    const std::string Question = Format(Text("FormatExists", "该格式档[%s]已经存在，你是否想要继续保存呢?"),
                                        {VarToStr(ZnConverter->TextToScreen(Name))});
    if (ZnConverter->ShowMessageDlg(Question, mtWarning, {mbYes, mbNo}) != mrYes) {
      // Declining the overwrite keeps the form from closing.
      CloseAllowed = false;
      return;
    }
    // Counter "5" locks with 5 and stores "6". A counter of "999" wraps so that "1" is stored
    // next, and a non-number counts as 0.
    int Number = StrToIntDef(Trim(Counter), 0);
    if (Number == 999) Number = 0;
    int Locked = -1;
    try {
      // The lock is asked for with the counter read at fetch time; a negative answer means it was
      // not taken.
      Locked = OleCall(AppServer, "RunUpdFlagSQL", {ServerParams({Number, Counter, ClassName, Name})}).AsInteger();
    } catch (const std::exception&) {
      Locked = -1;  // no lock without an answer
    }
    if (Locked < 0) {
      Warn(Text("FormatLockError", "锁定格式档失败，请重新编辑保存！！"));
      // If the local copy cannot be written either, SaveLocalCopy throws EAbort and this method
      // ends there.
      SaveLocalCopy(Name);
      CloseAllowed = false;
      return;
    }
    NewCounter = IntToStr(Number + 1);
  }

  // Shows the hourglass cursor until the method returns.
  const TCursorScope HourGlass;
  const std::vector<std::string> Lines = LayoutLines(Instance);
  const std::string CompanyCode_ = Options ? Options->CompanyCode : CompanyCode;
  const std::string UserCode_ = Options ? Options->UserCode : UserCode;
  const std::string Condition = BuildFormatCondition();
  // An overwrite sends the new counter and no user group. A new format sends the user group and an
  // empty counter field.
  const Variant Params =
      Overwrite ? ServerParams({CompanyCode_, UserCode_, "", NewCounter, ClassName, Name, Condition})
                : ServerParams({CompanyCode_, UserCode_, Options ? Options->UserGroup : "", ClassName, Name, "",
                                Condition});
  Variant LineValues = LineArray(Lines);
  // Counts whole kilobytes, rounded down: 1500 bytes send 1.
  Variant SizeKB = StoredSize(Lines) / 1024;
  int Written = -1;
  // A call that raises has not written either: it fails like a refusal, so
  // the user keeps the work in the local copy instead of a false success.
  try {
    Written = OleCall(AppServer, "RunInsUpdSQL", {Overwrite, VarRef(LineValues), Params, VarRef(SizeKB)}).AsInteger();
  } catch (const std::exception&) {
    Written = -1;
  }
  if (Written < 0) {
    Warn(Overwrite ? Text("RefreshFormatError", "更新格式档失败，请重新编辑保存！！")
                   : Text("SaveFormatError", "保存格式档失败，请重新编辑保存！！"));
    SaveLocalCopy(Name);
    CloseAllowed = false;
    return;
  }
  // A new name joins the option form's list in screen text and becomes its selection.
  if (!Overwrite && Options && Options->cboFormStyleName) {
    TComboBox* Combo = Options->cboFormStyleName;
    const std::string Shown = VarToStr(ZnConverter->TextToScreen(Name));
    Combo->Items()->Add(Shown);
    Combo->SetItemIndex(Combo->Items()->IndexOf(Shown));
  }
}

// Repeats until a name passes, the dialog is cancelled (false), or a blank name is accepted. The
// dialog starts from the current FormatName.
bool TfrmVRBaseFmt::AskFormatName(std::string& Name, const std::string& Caption, const std::string& Prompt) {
  auto Text = [this](const char* Ident, const char* Default) {
    std::string Shown;
    LangText(TextSection, Ident, Shown, true, Default);
    return Shown;
  };
  std::string DialogCaption = Caption, DialogPrompt = Prompt;
  // The input dialog is not converted with the form: its texts are made Big5 here.
  if (ZnConverter->SysCodePage() == "950") {
    DialogCaption = ZnConverter->GBToBig5(Caption);
    DialogPrompt = ZnConverter->GBToBig5(Prompt);
  }
  std::string Shown = VarToStr(ZnConverter->TextToScreen(FormatName));
  for (;;) {
    if (!InputQuery(DialogCaption, DialogPrompt, Shown)) return false;
    // The entry is checked in storage text, the form it is saved in, and its length is counted in
    // bytes rather than characters.
    const std::string Entered = VarToStr(ZnConverter->ScreenToText(Shown));
    // 0: the server could not tell the limit; it still fits the name to its column.
    if (NameMaxLength > 0 && LegacyByteLength(Entered, ParamCodePage) > NameMaxLength) {
      ZnConverter->ShowMessageDlg(Format(Text("NameLengthError", "自定单据格式名称不可大于 %d 码"), {NameMaxLength}),
                                  mtWarning, {mbOK});
    } else if (IsNewFormatName(Entered)) {
      ZnConverter->ShowMessageDlg(Text("PlsNewName", "请输入一个新的凭证格式档名称"), mtWarning, {mbOK});
    } else if (!Trim(Entered).empty()) {
      // A non-blank name that fits and is not the reserved name is taken as entered, untrimmed.
      Name = Entered;
      return true;
    } else if (ZnConverter->ShowMessageDlg(Text("NameIsBlank", "当前的凭证格式档名称为空白，是否继续保存？"),
                                           mtWarning, {mbYes, mbNo}) == mrYes) {
      // A blank name is taken only after the user agrees, and Name is then empty.
      Name.clear();
      return true;
    }
  }
}

// Returns 0 when there is no option form, the answer is not a row array, the length is empty or
// null, or the query throws.
int TfrmVRBaseFmt::GetNameMaxLength() {
  TfrmVRBaseOpt* Options = OptionForm();
  if (!Options) return 0;
  try {
    Variant Params = VarArrayOf({NameLengthQuery, "length"});
    Variant Answer;
    Options->CounterQuery("SimpleSql", Params, Answer);
    if (!VarIsArray(Answer)) return 0;
    const Variant Row = Answer[0];
    if (!VarIsArray(Row)) return 0;
    const Variant& Length = Row[0];
    if (VarIsEmpty(Length) || VarIsNull(Length)) return 0;
    return Length.AsInteger();
  } catch (const std::exception&) {
    return 0;
  }
}

// For class "TfrmXFmt" in mode 1, name "A\B" and no RTBuilderDataPath, the path is ClientFolder +
// "C_DATA\CHS_TfrmXFmt_A_B.dat". An empty name drops the "_" part.
std::string TfrmVRBaseFmt::LocalCopyPath(const std::string& Name) const {
  std::string Prefix = ClassName();
  // Modes other than 1 and 2 give no prefix.
  if (UIConvertMode == 1) Prefix = "CHS_" + Prefix;
  else if (UIConvertMode == 2) Prefix = "CHT_" + Prefix;
  const TfrmVRBaseOpt* Options = OptionForm();
  const std::string Folder =
      Options && !Options->RTBuilderDataPath.empty() ? Options->RTBuilderDataPath : ClientFolder + "C_DATA\\";
  const std::string Part = FileNamePart(Name);
  return NativePath(Folder + Prefix + (Part.empty() ? "" : "_" + Part) + ".dat");
}

void TfrmVRBaseFmt::SaveLocalCopy(const std::string& Name) {
  // The form is hidden whether or not the copy can be written.
  Hide();
  try {
    TFormStoreLibrary().SaveMyFormToFile(*this, LocalCopyPath(Name));
  } catch (const std::exception&) {
    ZnConverter->ShowMessageDlg(
        VarToStr(ZnConverter->TextToScreen("保存本地文件失败，请检查自定义凭证路径是否存在或是否有权限写入!")),
        mtWarning, {mbOK});
    CloseAllowed = false;
    // An EAbort with an empty message ends the calling save silently, after CloseAllowed has been
    // cleared here.
    throw EAbort("");
  }
}

void TfrmVRBaseFmt::LoadLocalCopy() {
  // Answering No leaves the form shown and untouched; every other path hides it at the end.
  if (ZnConverter->ShowMessageDlg(VarToStr(ZnConverter->TextToScreen("是否加载上次保存失败时的修改!")), mtWarning,
                                  {mbYes, mbNo}) == mrNo)
    return;
  try {
    // The page background is reloaded before the name is asked for and the copy read.
    ReloadBackground();
    std::string Name;
    if (AskFormatName(Name, VarToStr(ZnConverter->TextToScreen("加载本地凭证格式档")),
                      VarToStr(ZnConverter->TextToScreen("凭证格式档名称"))))
      TFormStoreLibrary().LoadMyFormFromFile(*this, LocalCopyPath(Name));
  } catch (const EFormStoreError& E) {
    // A copy that was refused changed nothing; the user learns why.
    ZnConverter->ShowMessageDlg(E.Message(), mtWarning, {mbOK});
  } catch (const std::exception&) {
  }
  Hide();
}

std::string TfrmVRBaseFmt::BackgroundPath() const {
  // For class "TfrmSaleFmt" in mode 1 with a half page, Base is "TFRMSALEFMT", Stem is "SALE" and
  // Suffix is empty, giving C_DATA\CHS_SALEH.emf. Other modes have no background.
  if (UIConvertMode != 1 && UIConvertMode != 2) return {};
  const std::string Base = UpperCase(ClassName());
  const std::size_t FmtAt = Base.find("FMT");
  const std::string BeforeFmt = Base.substr(0, FmtAt);
  const std::size_t FrmAt = BeforeFmt.find("FRM");
  const std::string Stem = FrmAt == std::string::npos ? std::string() : BeforeFmt.substr(FrmAt + 3);
  const std::string Suffix = FmtAt == std::string::npos ? std::string() : Base.substr(FmtAt + 3);
  std::string Letter;
  // Page styles other than half and full give no letter.
  if (QuickRep1->PageStyle() == qpsHalfPage) Letter = "H";
  else if (QuickRep1->PageStyle() == qpsFullPage) Letter = "F";
  return NativePath(ClientFolder + "C_DATA\\" + (UIConvertMode == 1 ? "CHS_" : "CHT_") + Stem + Letter + Suffix +
                    ".emf");
}

void TfrmVRBaseFmt::ReloadBackground() {
  const std::string Path = BackgroundPath();
  if (Path.empty()) return;
  TPicture* Background = QuickRep1->Background();
  // The .emf file is tried first, then the .png with the same stem; the first that exists and
  // loads is used.
  for (const std::string& File : {Path, ChangeFileExt(Path, ".png")}) {
    if (!FileExists(File)) continue;
    try {
      Background->LoadFromData(ReadBinaryFile(File));
      return;
    } catch (const std::exception&) {
    }
  }
  // When neither file loads, the old background is cleared rather than kept.
  Background->Clear();
}

bool MatchFormatCondition(TfrmVRBaseOpt& OptionForm, const std::string& Condition) {
  // A blank condition fits every set of option values.
  if (Trim(Condition).empty()) return true;
  TStringList Lines;
  Lines.SetText(Condition);
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::string Line = Lines.Strings(i);
    if (Trim(Line).empty()) continue;
    // Key is the whole text before '=', as BuildFormatCondition wrote it. The component is named
    // by the text before ':'.
    const std::string Key = Line.substr(0, Line.find('='));
    std::string Value;
    // Every non-blank line must equal the option form's current value. One mismatch or an unknown
    // component rejects the format.
    if (!FormatConditionValue(OptionForm.FindComponent(Line.substr(0, Line.find(':'))), Value) ||
        Value != Lines.Values(Key))
      return false;
  }
  return true;
}

void RefreshFormatList(TfrmVRBaseOpt& OptionForm, bool AfterDeletion) {
  TComboBox* Combo = OptionForm.cboFormStyleName;
  TStrings* Items = Combo->Items();
  std::string Previous = NewFormatName;
  // Without a deletion, the current text is remembered so the same format can be selected again
  // after the rebuild.
  if (!AfterDeletion && Items->Count() > 0) Previous = Combo->Text();
  Items->Clear();
  // After a deletion the entry is "<NEW>". Otherwise "<New>" is added only while the combo is
  // enabled.
  if (AfterDeletion) Items->Add("<NEW>");
  else if (Combo->Enabled()) Items->Add(NewFormatName);
  if (OptionForm.FormatClass) {
    Variant Rows;
    // Each row holds the format name and then its stored condition; only rows whose condition
    // matches are listed.
    OptionForm.QueryTable("WARRANT", "01", true, Rows, VarArrayOf({OptionForm.FormatClass->ClassName()}));
    if (VarIsArray(Rows)) {
      // A row that cannot be read ends the listing, and the names added before it stay.
      try {
        for (int i = 0; i <= VarArrayHighBound(Rows, 1); ++i)
          if (MatchFormatCondition(OptionForm, VarToStr(Rows[i][1])))
            Items->Add(TrimRight(VarToStr(Rows[i][0])));  // CHAR padding is not part of the name
      } catch (const std::exception&) {
      }
    }
  }
  if (AfterDeletion) {
    // After a deletion the first entry is selected.
    if (Items->Count() > 0) Combo->SetItemIndex(0);
    return;
  }
  const int Index = Items->IndexOf(Previous);
  // A remembered name that is no longer listed falls back to index 0.
  Combo->SetItemIndex(Index >= 0 ? Index : 0);
}

void DeleteFormat(TfrmVRBaseOpt& OptionForm) {
  TComboBox* Combo = OptionForm.cboFormStyleName;
  const std::string Chosen = Combo->Text();
  // The "<NEW>" entry, in any case, and a blank choice that is itself a list item are never
  // deleted.
  if (AnsiSameText(Chosen, "<NEW>") || (Chosen.empty() && Combo->Items()->IndexOf("") >= 0)) return;
  if (!OptionForm.FormatClass) return;
  const TCodeConverter& Converter = *OptionForm.ZnConverter;
  auto Show = [&](const char* Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
    return OptionForm.ShowDialog(VarToStr(Converter.TextToScreen(Text)), Kind, Buttons);
  };
  if (Show("确认删除选中的凭证格式吗?", mtWarning, {mbYes, mbNo}) != mrYes) return;
  const std::string ClassName = OptionForm.FormatClass->ClassName();
  Variant Answer;
  // The lookup uses the name as shown; the delete call sends it converted to storage text and
  // trimmed.
  if (!OptionForm.QueryTable("WARRANT", "03", false, Answer, VarArrayOf({ClassName, Chosen}))) {
    Show("格式档不存在!", mtError, {mbOK});
    return;
  }
  // An empty answer ends silently, with no message and no refresh.
  if (VarIsEmpty(Answer) || VarIsNull(Answer)) return;
  int Deleted = 0;
  try {
    Deleted = OleCall(OptionForm.AppServer, "RunDeleteSQL",
                      {VarArrayOf({ClassName, Trim(VarToStr(Converter.ScreenToText(Chosen)))})})
                  .AsInteger();
  } catch (const std::exception&) {
    // A delete that throws counts as 0 rows deleted and is reported as a failure.
    Deleted = 0;
  }
  if (Deleted > 0) Show("删除成功!", mtInformation, {mbOK});
  else Show("删除失败!", mtError, {mbOK});
  // The list is rebuilt after success and failure alike.
  RefreshFormatList(OptionForm, true);
}
